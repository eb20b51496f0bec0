#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mailbox/settings_file.h"
#include "os/internal/profile_text.h"
#include "test_support/temp_dir.h"

namespace mailbox {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A profile read once gives what the key-by-key profile calls give.
TEST(SettingsFile, ASectionReadAtOnceHasTheKeysAndValuesOfTheProfileCalls) {
  TestDir dir;
  const std::string file = dir.Path("perfil.ini");
  dir.Write("perfil.ini",
                                     "[Otra]\r\nLuis=otro@ejemplo.es\r\n"
                                     "[ contactos:ana ]\r\n"
                                     "; Luis=comentario@ejemplo.es\r\n"
                                     "  Luis Pérez  =  luis@ejemplo.es  \r\n"
                                     "Marta=\"marta@ejemplo.es\"\r\n"
                                     "Solo\r\n"
                                     "SOLO=solo@ejemplo.es\r\n"
                                     "luis pérez=repetido@ejemplo.es\r\n"
                                     "\r\n"
                                     "=sin clave\r\n"
                                     "Vacío=\r\n"
                                     "[Contactos:Ana]\r\nTarde=tarde@ejemplo.es\r\n"
                                     "[Después]\nÚltimo=ultimo@ejemplo.es");
  const Entries expected = {{"Luis Pérez", "luis@ejemplo.es"},
                            {"Marta", "marta@ejemplo.es"},
                            {"SOLO", ""},  // its first line, the bare "Solo", gives the value
                            {"luis pérez", "luis@ejemplo.es"},
                            {"Vacío", ""}};
  Entries oneByOne;
  for (const std::string& key : ReadSettingKeys(file, "Contactos:Ana"))
    oneByOne.emplace_back(key, ReadSetting(file, "Contactos:Ana", key));
  EXPECT_EQ(oneByOne, expected);
  const os_profile::CProfileText text(file.c_str());
  EXPECT_EQ(text.Entries("Contactos:Ana"), expected);
  EXPECT_EQ(text.SectionNames(), ReadSettingKeys(file, nullptr));
  for (const char* key : {"luis pérez", "MARTA", "Solo", "Vacío", "Nadie", "Tarde", "comentario"})
    EXPECT_EQ(text.Value("CONTACTOS:ANA", key), ReadSetting(file, "Contactos:Ana", key)) << key;
  EXPECT_EQ(text.Entries("Después"), (Entries{{"Último", "ultimo@ejemplo.es"}}));
  EXPECT_TRUE(text.Entries("Nadie").empty());
  EXPECT_TRUE(os_profile::CProfileText(dir.Path("ninguno.ini").c_str()).Entries("Contactos:Ana").empty());
}

}  // namespace
}  // namespace mailbox
