// What the mail-system adapters' tests share: the build's library folder,
// the recorded calls of a scripted mail library, and the sync log's texts
// for failed mail-system operations.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/project_dirs.h"

// The libraries of the build.
inline std::filesystem::path BuildLibFolder() { return BuildDir() / "lib"; }

using Calls = std::vector<std::string>;

// The sync log's block for a failed mail-system operation, as written, and
// a further line of the same block.
inline std::string MailSystemLine(const std::string& text) { return "13\t" + text + "\n"; }
inline std::string MailSystemBlock(const std::string& text) { return "-1\t-- Correo\n" + MailSystemLine(text); }

inline const std::string kLogonFailed = "   - Fallo al intentar conectarse al Desktop Mail System.";
inline const std::string kUserMissing =
    "   -  Debe introducir la informaci\xF3n sobre el usuario del Desktop Mail System en el archivo sync.ini file.";
inline const std::string kLogoffFailed = "   - Fallo al intentar desconectarse del Desktop Mail System.";
inline const std::string kNotSent = "   - No se ha podido enviar el mensaje siguiente al Desktop Mail System:";
inline const std::string kNotFound = "   - Fallo al intentar recuperar el mensaje siguiente del Desktop Mail System.";
inline const std::string kNotDeleted = "   - No se ha podido eliminar el mensaje siguiente del Desktop Mail System:";
inline const std::string kNotMarked =
    "   - No se ha podido marcar el mensaje siguiente como le\355do en el Desktop Mail System:";
inline const std::string kNotRead = "   - No se ha podido leer el mensaje siguiente del Desktop Mail System's Inbox.";
inline const std::string kNotFreed =
    "   - Fallo al intentar liberar parte de la memoria utilizada para el Desktop Mail System.";
