// Message boxes: the presenter sees every box, and the terminal shows them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "os/win32/msgbox.h"
#include "os/internal/msgbox_presenter.h"
#include "test_support/scripted_message_box.h"

namespace {

// Message boxes are tested from two sides: MessageBoxA with a scripted presenter that records each
// box and gives a fixed answer, and the terminal presenter called directly. OnTerminal feeds the
// latter typed input from memory and returns the chosen button with all that was printed. Texts go
// in as single-byte Windows characters and are expected back as UTF-8.
TEST(MessageBoxes, TheInstalledPresenterShowsEveryBoxAndGivesTheAnswer) {
  ScriptedMessageBox presenter(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "\xBFSeguir?", "Pregunta", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDNO);
  ASSERT_EQ(presenter.shown.size(), 2u);
  EXPECT_EQ(presenter.shown[0].text, "\xBFSeguir?");
  EXPECT_EQ(presenter.shown[0].caption, "Pregunta");
  EXPECT_EQ(presenter.shown[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(presenter.shown[1].text, "");
  EXPECT_EQ(presenter.shown[1].caption, "Error") << "Windows' caption for a box without one";
}

// Runs the terminal presenter over in-memory streams.
struct TerminalRun {
  int result;
  std::string shown;
};

TerminalRun OnTerminal(const std::string& text, UINT type, const std::string& typed, bool interactive) {
  std::string input = typed;
  // The extra byte is the string's terminating null; it keeps the size above zero for empty input,
  // which fmemopen may refuse.
  FILE* in = fmemopen(input.data(), input.size() + 1, "r");
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  const int result = os_msgbox::PresentOnTerminal({nullptr, text, "Aviso", type}, in, out, interactive);
  // The buffer and size are only valid after a flush or close, so this comes before they are read.
  // The buffer is then the caller's to free.
  std::fclose(out);
  std::fclose(in);
  TerminalRun run{result, std::string(buffer, size)};
  std::free(buffer);
  return run;
}

TEST(MessageBoxes, TheTerminalShowsTheBoxInUtf8AndEnterDismissesIt) {
  const TerminalRun run = OnTerminal("Tavix Desktop est\xE1 abierto.", MB_ICONINFORMATION, "\n", true);
  EXPECT_EQ(run.result, IDOK);
  EXPECT_EQ(run.shown, "\n*** Aviso ***\nTavix Desktop está abierto.\n[Aceptar]\n> ");
}

// In the first row the typed "s" is ignored, as nobody is at a terminal, and the second button,
// No, is the answer. An unknown "x" is passed over and the next line, "r", decides.
TEST(MessageBoxes, TheTerminalTakesTheDefaultButtonOrTheOneTyped) {
  struct Case {
    const char* name;
    UINT type;
    const char* typed;
    bool interactive;
    int result;
  } cases[] = {
      {"no terminal: the default at once", MB_YESNO | MB_DEFBUTTON2, "s\n", false, IDNO},
      {"Enter: the default", MB_YESNOCANCEL | MB_DEFBUTTON3, "\n", true, IDCANCEL},
      {"an initial: that button", MB_YESNOCANCEL, "n\n", true, IDNO},
      {"a capital initial", MB_OKCANCEL, "Cancelar\n", true, IDCANCEL},
      {"unknown, then a button", MB_RETRYCANCEL, "x\nr\n", true, IDRETRY},
      {"end of input: the default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, "", true, IDRETRY},
      {"a default past the last button: the first", MB_OK | MB_DEFBUTTON3, "\n", true, IDOK},
  };
  for (const Case& c : cases) EXPECT_EQ(OnTerminal("?", c.type, c.typed, c.interactive).result, c.result) << c.name;
}

TEST(MessageBoxes, ControlCharactersInTheTextCannotReachTheTerminal) {
  const TerminalRun run = OnTerminal("a\x1b[2Jb\r\nc\td\x7f\x81", MB_OK, "", false);
  // The escape byte turns into "?", which leaves "[2J" as harmless plain text; the carriage return
  // goes, while newline and tab stay. Without a terminal no "> " prompt is printed.
  EXPECT_EQ(run.shown, "\n*** Aviso ***\na?[2Jb\nc\td??\n[Aceptar]\n");
}

}  // namespace
