#include "prefs/filter_decision.h"

#include "text/text_ops.h"

// Filter modes 2 and 3 compare the message with the filter words: each
// kind (To, From, Subject) matches when one of its words occurs in the
// message's field, or when it has no words at all.
bool MessagePassesFilter(const CFilter& prefs, const CMessage& message) {
  if (prefs.m_nFilterMode == FILTER_ALL) return true;
  if (prefs.m_bHighPriority == 1 && message.m_nPriority == PRIORITY_HIGH) return true;

  bool matched[3] = {prefs.m_nToWords == 0, prefs.m_nFromWords == 0, prefs.m_nSubjectWords == 0};
  const auto allMatched = [&] {
    return matched[FILTER_WORD_TO] && matched[FILTER_WORD_FROM] && matched[FILTER_WORD_SUBJECT];
  };
  const CFilterTypeMgr& words = *prefs.m_pWords;
  for (int n = 0; n < words.GetCount() && !allMatched(); ++n) {
    CFilterType* pWord = nullptr;
    words.GetAt(n, pWord);
    const LONG kind = pWord->m_nKind;
    if (kind < FILTER_WORD_TO || kind > FILTER_WORD_SUBJECT || matched[kind]) continue;
    const CString& word = pWord->m_strWord;
    switch (kind) {
      case FILTER_WORD_TO: {
        int position = 0;
        for (const CRecipient* r = message.m_pRecipients->FindNextOfType(position, RECIPIENT_TO); r && !matched[kind];
             r = message.m_pRecipients->FindNextOfType(++position, RECIPIENT_TO))
          matched[kind] = ContainsNoCase(r->m_strName, word) || ContainsNoCase(r->m_strAddress, word);
        break;
      }
      case FILTER_WORD_FROM:
        matched[kind] = ContainsNoCase(message.m_strFromName, word) || ContainsNoCase(message.m_strFromAddr, word);
        break;
      case FILTER_WORD_SUBJECT:
        matched[kind] = ContainsNoCase(message.m_strSubject, word);
        break;
    }
  }
  const bool bAllMatched = words.GetCount() > 0 && allMatched();
  if (prefs.m_nFilterMode == FILTER_RETRIEVE_MATCHING) return bAllMatched;
  if (prefs.m_nFilterMode == FILTER_IGNORE_MATCHING) return !bAllMatched;
  return false;
}
