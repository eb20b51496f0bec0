/*
 * Keeps one process-wide map from module and template number to template address, filled by
 * Register, emptied by Unregister and read by Find, each under one mutex. Only the address is
 * stored, so a template must stay alive until it is unregistered.
 */
#include "classlib/dialog_template.h"

#include <map>
#include <mutex>
#include <utility>

#include "classlib/string_table.h"

namespace {

struct Templates {
  std::mutex lock;
  std::map<std::pair<HMODULE, UINT>, const CDialogTemplate*> byModule;
};

Templates& TheTemplates() {
  static Templates templates;
  return templates;
}

}  // namespace

void CDialogTemplates::Register(const CDialogTemplate* pTemplate) {
  const HMODULE module = CStringTable::ModuleOf(pTemplate);
  Templates& t = TheTemplates();
  std::lock_guard<std::mutex> guard(t.lock);
  t.byModule[{module, pTemplate->nID}] = pTemplate;
}

void CDialogTemplates::Unregister(const CDialogTemplate* pTemplate) {
  const HMODULE module = CStringTable::ModuleOf(pTemplate);
  Templates& t = TheTemplates();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto it = t.byModule.find({module, pTemplate->nID});
  // A second template with the same module and number replaces the first, so removing the first
  // must leave its successor's entry alone.
  if (it != t.byModule.end() && it->second == pTemplate) t.byModule.erase(it);
}

const CDialogTemplate* CDialogTemplates::Find(HMODULE hModule, UINT nID) {
  Templates& t = TheTemplates();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto it = t.byModule.find({hModule, nID});
  return it == t.byModule.end() ? nullptr : it->second;
}
