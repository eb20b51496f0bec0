// A VIM message read from the inbox becomes a CMessage: headers, the text
// read in chunks, the list of attached files, and the recipients of the
// three classes. Texts of fixed fields are read within their widths.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "store_fixtures.h"
#include "vim_fixture.h"

namespace {

// Each copy stops at the field's width, so a text as long as its field fills it and leaves no
// terminator; shorter texts end in the zeros of item{}. The low word of ref is also the key of the
// item's text in itemTexts.
VIMITEMRECORD Item(DWORD dwClass, DWORD ref, const std::string& label, const std::string& name,
                   const std::string& fileName) {
  VIMITEMRECORD item{};
  item.dwClass = dwClass;
  std::memcpy(item.szLabel, label.data(), std::min(label.size(), sizeof item.szLabel));
  std::memcpy(item.szName, name.data(), std::min(name.size(), sizeof item.szName));
  std::memcpy(item.szFileName, fileName.data(), std::min(fileName.size(), sizeof item.szFileName));
  item.ref = {ref, 0};
  return item;
}

class VimRead : public ScriptedVimTest {
 protected:
  // Open clears the recorded calls, so a test sees only those its own reading causes. The two
  // messages differ in their unread flag: {5, 6} is unread, {7, 8} has been read.
  void SetUp() override {
    ScriptedVimTest::SetUp();
    Open();
    m_script->inboxRefs = {{5, 6}, {7, 8}};
    m_script->inboxUnread = {1, 0};
  }

  // The message ReadMail makes of the first message of the inbox.
  std::unique_ptr<CMessage> Read() {
    // A zero current reference makes FindNextMail begin a new pass. Without it a second Read in
    // the same test would go on to {7, 8} instead of reading {5, 6} again.
    SetCurrent(0);
    EXPECT_EQ(m_adapter.FindNextMail(), 0);
    // Dropping the message of an earlier read makes the null check below speak for this ReadMail
    // alone.
    m_adapter.m_pCurMessage.reset();
    EXPECT_EQ(m_adapter.ReadMail(), 0);
    EXPECT_NE(m_adapter.m_pCurMessage, nullptr);
    // The caller takes ownership and the adapter is left with no current message.
    return std::move(m_adapter.m_pCurMessage);
  }

  void SetDate(DWORD dwDate, DWORD dwTime) { m_script->headers[VIMA_DATE] = Bytes(VIMDATE{0, dwDate, dwTime}); }
  void SetWord(DWORD attribute, WORD value) { m_script->headers[attribute] = Bytes(value); }
};

TEST_F(VimRead, MessageArrivesWithItsHeadersTextAndRecipients) {
  m_script->headers[VIMA_SENDER] = Bytes(VimPerson("Luis P\xE9rez", "Luis@Ejemplo.es at Internet-Mail"));
  // Seven bytes of text and an explicit terminator; the subject must come out without the
  // terminator.
  m_script->headers[VIMA_SUBJECT] = std::string("Reuni\xF3n", 7) + '\0';
  SetDate(0x07CD0305, 0x0A1E0000);
  SetWord(VIMA_PRIORITY, 2);
  SetWord(VIMA_READ_REPORT, 1);
  SetWord(VIMA_DELIVERY_REPORT, 1);
  std::string text;
  // The loop stops at 20010 bytes: 10 lines of 9 bytes, 90 of 10, 900 of 11 and 760 of 12. That is
  // two full chunks of 8192 and a rest of 3626.
  for (int i = 0; text.size() < 20000; ++i) text += "L\xEDnea " + std::to_string(i) + "\r\n";
  m_script->items = {Item(VIM_ITEM_TEXT, 1, "", "", "")};
  m_script->itemTexts[1] = text;
  // The literal is split because 'a' is a hexadecimal digit and would otherwise become part of the
  // \xED escape.
  m_script->recipients[VIM_RECIPIENT_TO] = {VimPerson("Ana Garc\xED" "a", "ana@ejemplo.es at Internet-Mail"),
                                            VimPerson("", "smtp:equipo@ejemplo.es")};
  m_script->recipients[VIM_RECIPIENT_CC] = {VimPerson("Marta", "marta")};
  m_script->recipients[VIM_RECIPIENT_BCC] = {VimPerson("", "jefe@ejemplo.es")};
  const auto m = Read();

  EXPECT_EQ(m->m_MailRef, (MailRef{5, 6}));
  EXPECT_EQ(m->m_strMailId, "");
  EXPECT_EQ(m->m_bRead, 0) << "unread in the inbox";
  EXPECT_EQ(m->m_strFromAddr, "luis@ejemplo.es");
  EXPECT_EQ(m->m_strFromName, "Luis P\xE9rez");
  EXPECT_EQ(m->m_Date, CTime(1997, 3, 5, 10, 30, 0));
  EXPECT_EQ(m->m_strSubject, "Reuni\xF3n");
  EXPECT_EQ(m->m_nPriority, PRIORITY_HIGH);
  EXPECT_EQ(m->m_bConfirmRead, 1);
  EXPECT_EQ(m->m_bConfirmDelivery, 1);
  EXPECT_EQ(m->m_bSignature, 0);
  EXPECT_EQ(m->m_strConversationId, "");
  EXPECT_EQ(m->m_strBody.str(), text);
  // Nothing the script supplies feeds this field or the next three, so they have to come out as
  // zero.
  EXPECT_EQ(m->m_nRecordId, 0);
  EXPECT_EQ(m->m_nCategory, 0);
  EXPECT_EQ(m->m_bOnHandheld, 0);
  EXPECT_EQ(m->m_bRemove, 0);

  // The three classes arrive as types 1, 2 and 3, class after class, and keep VIM's order within a
  // class.
  const struct {
    LONG type;
    const char* name;
    const char* address;
  } expected[] = {{1, "Ana Garc\xED" "a", "ana@ejemplo.es"},
                  {1, "", "equipo@ejemplo.es"},
                  {2, "Marta", "marta"},
                  {3, "", "jefe@ejemplo.es"}};
  ASSERT_EQ(m->m_pRecipients->GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const CRecipient& r = *m->m_pRecipients->GetAt(i);
    EXPECT_EQ(r.m_nType, expected[i].type) << i;
    EXPECT_EQ(r.m_strName, expected[i].name) << i;
    EXPECT_EQ(r.m_strAddress, expected[i].address) << i;
  }
  EXPECT_EQ(m->m_nToCount, 2);
  EXPECT_EQ(m->m_nCcCount, 1);
  EXPECT_EQ(m->m_nBccCount, 1);

  // The text in chunks of 8192 bytes until a read delivers nothing.
  Calls reads;
  // Header and recipient calls are recorded in the same list, so only the calls whose names start
  // with one of these three are kept.
  for (const std::string& call : m_script->calls)
    if (call.rfind("VIMOpenMessageItem", 0) == 0 || call.rfind("VIMReadMessageItem", 0) == 0 ||
        call.rfind("VIMCloseMessageItem", 0) == 0)
      reads.push_back(call);
  const std::string read = "VIMReadMessageItem(24, 8192)";
  // The third read offers 8192 bytes and gets 3626. The fourth offers only those 3626, gets
  // nothing and so ends the loop; the item is then closed.
  EXPECT_EQ(reads, (Calls{R"(VIMOpenMessageItem(23, ref 1:0, "VIM_TEXT", 55))", read, read, read,
                          "VIMReadMessageItem(24, " + std::to_string(text.size() - 2 * 8192) + ")",
                          "VIMCloseMessageItem(24)"}))
      << "the room goes back as the last read left it";
  EXPECT_EQ(m_log.Entries(), "");
}

// The second message is reached by going on in the same pass, so its flag has to be kept per
// reference in the batch and not once for the whole fetch.
TEST_F(VimRead, ReadStateComesFromTheEnumeration) {
  auto unread = Read();
  EXPECT_EQ(unread->m_bRead, 0);
  ASSERT_EQ(m_adapter.FindNextMail(), 0);
  ASSERT_EQ(m_adapter.ReadMail(), 0);
  const std::unique_ptr<CMessage> read = std::move(m_adapter.m_pCurMessage);
  EXPECT_EQ(read->m_MailRef, (MailRef{7, 8}));
  EXPECT_EQ(read->m_bRead, 1);
}

// Files stand on both sides of the text, so the list can only be right if all the items are
// gathered before the body is put together. A label follows in brackets only where there is one,
// an item without a name is listed by its file name, and the item of class 7 is left out.
TEST_F(VimRead, AttachedFilesAreListedBeforeTheText) {
  m_script->items = {Item(VIM_ITEM_FILE, 1, "Word", "a.doc", "/po/ana/a.doc"),
                     Item(VIM_ITEM_TEXT, 2, "", "", ""),
                     Item(VIM_ITEM_FILE, 3, "", "b.txt", "/po/ana/b.txt"),
                     Item(7, 4, "otra cosa", "c", ""),
                     Item(VIM_ITEM_FILE, 5, "", "", "sin-nombre.bin")};
  m_script->itemTexts[2] = "Hola";
  EXPECT_EQ(Read()->m_strBody,
            "* Los siguientes mensaje se adjuntan a este mensaje en el Desktop:\r\n\ta.doc (Word)\r\n\tb.txt\r\n"
            "\tsin-nombre.bin\r\n\r\nHola");
}

// A reader that looked for a terminator would run on into the next field or into "MAS". Each
// expected text therefore ends exactly at the width: 256 for the subject, 1024 for the sender's
// name, 256 and 64 for the item's name and label.
TEST_F(VimRead, FixedFieldsAreReadWithinTheirWidths) {
  // Fields filled to their last byte, each followed by more text.
  m_script->headers[VIMA_SUBJECT] = std::string(256, 's') + "MAS";
  VIMRECIPIENT sender = VimPerson("", "luis@ejemplo.es");
  std::memset(sender.szBookName, 'b', sizeof sender.szBookName);
  std::memset(sender.szDisplayName, 'n', sizeof sender.szDisplayName);
  m_script->headers[VIMA_SENDER] = Bytes(sender);
  m_script->items = {Item(VIM_ITEM_FILE, 1, std::string(64, 'l'), std::string(256, 'f'), "/po/f")};
  const auto m = Read();
  EXPECT_EQ(m->m_strSubject.Get().str(), std::string(256, 's'));
  EXPECT_EQ(m->m_strFromName.str(), std::string(1024, 'n'));
  EXPECT_EQ(m->m_strFromAddr, "luis@ejemplo.es");
  // The list keeps its closing blank line even though no text item follows.
  EXPECT_EQ(m->m_strBody.str(), "* Los siguientes mensaje se adjuntan a este mensaje en el Desktop:\r\n\t" +
                              std::string(256, 'f') + " (" + std::string(64, 'l') + ")\r\n\r\n");
}

// 0, 1 and 2 map to low, normal and high; a word outside that range, here 7, counts as normal.
TEST_F(VimRead, PriorityWordsArrive) {
  struct Case {
    WORD word;
    LONG priority;
  } cases[] = {{0, PRIORITY_LOW}, {1, PRIORITY_NORMAL}, {2, PRIORITY_HIGH}, {7, PRIORITY_NORMAL}};
  for (const Case& c : cases) {
    SetWord(VIMA_PRIORITY, c.word);
    EXPECT_EQ(Read()->m_nPriority, c.priority) << c.word;
  }
}

// The report word is set although the call fails, which shows that a failed read leaves zero
// behind. ReadMail still succeeds, since Read expects 0 from it.
TEST_F(VimRead, HeadersVimCannotGiveStayEmpty) {
  m_script->failures["VIMGetMessageHeader"] = VIMSTS_FAILURE;
  SetWord(VIMA_DELIVERY_REPORT, 1);
  const auto m = Read();
  EXPECT_EQ(m->m_strSubject, "");
  EXPECT_EQ(m->m_strFromAddr, "");
  EXPECT_EQ(m->m_Date.GetTime(), 0) << "a zero date is no date";
  EXPECT_EQ(m->m_nPriority, PRIORITY_LOW) << "a zero priority word";
  EXPECT_EQ(m->m_bConfirmDelivery, 0);
}

// With "more" raised for good, only an empty batch can end the loops over items and recipients.
// Trusting the flag would repeat the entries or never finish.
TEST_F(VimRead, EnumerationsOfOneMessageEndWhenNothingIsLeft) {
  m_script->moreAlways = true;
  m_script->items = {Item(VIM_ITEM_TEXT, 1, "", "", "")};
  m_script->itemTexts[1] = "Hola";
  m_script->recipients[VIM_RECIPIENT_TO] = {VimPerson("", "ana@ejemplo.es")};
  const auto m = Read();
  EXPECT_EQ(m->m_strBody, "Hola");
  EXPECT_EQ(m->m_nToCount, 1);
  EXPECT_EQ(m->m_pRecipients->GetCount(), 1);

  // Failures end them too.
  m_script->failures["VIMEnumerateMessageItems"] = VIMSTS_FAILURE;
  m_script->failures["VIMEnumerateMessageRecipients"] = VIMSTS_FAILURE;
  // ReadMail still reports success here: failed enumerations leave the text and the recipient list
  // empty.
  const auto failed = Read();
  EXPECT_EQ(failed->m_strBody, "");
  EXPECT_EQ(failed->m_pRecipients->GetCount(), 0);
}

// The text fills the room exactly. Believing the reported 9000 would append 808 bytes from beyond
// the room offered.
TEST_F(VimRead, AReadNeverTakesMoreThanItsRoom) {
  m_script->items = {Item(VIM_ITEM_TEXT, 1, "", "", "")};
  m_script->itemTexts[1] = std::string(8192, 't');
  m_script->reportedRead = 9000;  // more than the room
  EXPECT_EQ(Read()->m_strBody.str(), std::string(8192, 't'));
}

// The mail system is closed before the library changes, and Open then works with the new one.
// UseLibrary also hands over an empty script, so the inbox from SetUp has to be filled again.
TEST_F(VimRead, WithoutAFunctionTheMessageStaysAsMade) {
  m_adapter.CloseMailSystem();
  UseLibrary(kVimWithoutGetHeader);
  Open();
  m_script->inboxRefs = {{5, 6}};
  m_script->items = {Item(VIM_ITEM_TEXT, 1, "", "", "")};
  m_script->itemTexts[1] = "Hola";
  const auto m = Read();
  EXPECT_EQ(m->m_strBody, "");
  // The message is opened before the lack is noticed, yet not even its reference is filled in. It
  // still has to be closed, which is the last of the three calls.
  EXPECT_TRUE(m->m_MailRef.IsZero());
  EXPECT_EQ(m_script->calls.back(), "VIMCloseMessage(23)");
  EXPECT_EQ(m_script->calls.size(), 3u) << "enumerate, open, close";
}

}  // namespace
