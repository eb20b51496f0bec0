// The recipient lookup in the post office's address books.
#include <algorithm>
#include <memory>

#include "mailsys/vim_fields.h"
#include "mailsys/vim_sync.h"

namespace {

// Address-book names fetched per enumeration call.
constexpr WORD BOOK_BATCH = 10;

using BookName = char[VIM_BOOK_NAME_SIZE];

}  // namespace

int CVimSync::FindInAddressBooks(const CString& strAddress, VIMRECIPIENT& rRecipient) {
  const auto enumerate = Entry<LPVIMENUMERATEADDRESSBOOKS>("VIMEnumerateAddressBooks");
  const auto open = Entry<LPVIMOPENADDRESSBOOK>("VIMOpenAddressBook");
  const auto match = Entry<LPVIMMATCHADDRESSBOOK>("VIMMatchAddressBook");
  const auto getAttributes = Entry<LPVIMGETABENTRYATTRIBUTES>("VIMGetABEntryAttributes");
  const auto close = Entry<LPVIMCLOSEADDRESSBOOK>("VIMCloseAddressBook");
  if (!enumerate || !open || !match || !getAttributes || !close) return -1;

  auto names = std::make_unique<BookName[]>(BOOK_BATCH);
  VIMREF position{};
  for (;;) {
    // As with the inbox: a whole batch asked for every time, and a batch
    // without names ends the lookup whatever VIM says about more.
    std::fill_n(&names[0][0], BOOK_BATCH * VIM_BOOK_NAME_SIZE, '\0');
    VIMATTRDESC attr{VIMA_NAME, VIM_BOOK_NAME_SIZE, names.get()};
    WORD count = BOOK_BATCH, more = 0;
    if (enumerate(m_hVimSession, &position, VIM_FORWARD, 1, &attr, &count, &more) != 0) return -1;
    count = std::min(count, BOOK_BATCH);
    if (count == 0) return -1;

    for (WORD i = 0; i < count; ++i) {
      const CString name = FieldText(names[i]);
      VIMADDRESSBOOK book = 0;
      if (open(m_hVimSession, name, &book) != 0) continue;
      VIMREF entry{};
      VIMATTRDESC found[] = {{VIMA_NAME, VIM_DISPLAY_NAME_SIZE, rRecipient.szDisplayName},
                             {VIMA_ADDRESS, sizeof(VIMADDRESS), &rRecipient.address}};
      const bool known = match(book, nullptr, 0, 0, VIMA_MATCH_ADDRESS, strAddress, VIM_MATCH_EXACT, &entry, 0) == 0 &&
                         getAttributes(book, entry, 0, std::size(found), found) == 0;
      close(book);
      if (known) {
        SetFieldText(rRecipient.szBookName, name);
        return 0;
      }
    }
    if (!more) return -1;
  }
}
