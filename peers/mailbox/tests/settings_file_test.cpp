#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mailbox/settings_file.h"
#include "test_support/temp_dir.h"

namespace mailbox {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A whole section read at once gives what the key-by-key profile calls give.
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
  EXPECT_EQ(ReadSettingSection(file, "Contactos:Ana"), expected);
  const std::string text = ReadSettingsText(file);
  EXPECT_EQ(SettingSectionNames(text), ReadSettingKeys(file, nullptr));
  for (const char* key : {"luis pérez", "MARTA", "Solo", "Vacío", "Nadie", "Tarde", "comentario"})
    EXPECT_EQ(SettingOf(text, "CONTACTOS:ANA", key), ReadSetting(file, "Contactos:Ana", key)) << key;
  EXPECT_EQ(ReadSettingSection(file, "Después"), (Entries{{"Último", "ultimo@ejemplo.es"}}));
  EXPECT_TRUE(ReadSettingSection(file, "Nadie").empty());
  EXPECT_TRUE(ReadSettingSection(dir.Path("ninguno.ini"), "Contactos:Ana").empty());
}

}  // namespace
}  // namespace mailbox
