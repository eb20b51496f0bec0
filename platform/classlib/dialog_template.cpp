#include "classlib/dialog_template.h"

#include <unordered_map>

namespace {
std::unordered_map<UINT, const CDialogTemplate*>& Templates() {
  static std::unordered_map<UINT, const CDialogTemplate*> templates;
  return templates;
}
}  // namespace

void CDialogTemplates::Register(const CDialogTemplate* pTemplate) { Templates()[pTemplate->nID] = pTemplate; }

const CDialogTemplate* CDialogTemplates::Find(UINT nID) {
  const auto it = Templates().find(nID);
  return it == Templates().end() ? nullptr : it->second;
}
