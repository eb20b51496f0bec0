/*
 * Copies the host's sync-properties block and reads its texts with bounded lengths, so that an
 * unterminated field is not read past its end. The copy is bytewise: the database name is still
 * reached through the host's pointer, which must stay valid while the copy is used.
 */
#include "engine/sync_properties.h"

#include <algorithm>
#include <cstring>

namespace {

template <std::size_t N>
CString FieldText(const char (&field)[N]) {
  return CString(field, static_cast<int>(strnlen(field, N)));
}

constexpr std::size_t kDatabaseNameMax = sizeof(CmCreateRequest::name) - 1;

}  // namespace

CSyncPropertiesCopy::CSyncPropertiesCopy(const CSyncProperties& properties) {
  std::memcpy(&m_block, &properties, sizeof m_block);
}

CString CSyncPropertiesCopy::GetConduitDirectory() const { return FieldText(m_block.conduitDirectory); }

CString CSyncPropertiesCopy::GetStoreFileName() const { return FieldText(m_block.storeFileName); }

CString CSyncPropertiesCopy::GetDatabaseName() const {
  const char* name = m_block.databaseName;
  return name ? CString(name, static_cast<int>(strnlen(name, kDatabaseNameMax))) : CString();
}

CmCreateRequest CSyncPropertiesCopy::MakeCreateRequest() const {
  CmCreateRequest request{};
  request.creator = m_block.creator;
  request.flags = 0;
  request.card = m_block.card;
  const CString name = GetDatabaseName();
  // The request starts zeroed and at most 31 bytes are copied, so the terminator is already there:
  // a 40-character name keeps its first 31.
  std::memcpy(request.name, name.str().data(), static_cast<std::size_t>(name.GetLength()));
  request.type = m_block.databaseType;
  return request;
}
