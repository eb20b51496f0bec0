/*
 * Runs tables of input and expected output through the line-end conversions and HtmlToText,
 * printing the input when a row fails.
 */
#include <gtest/gtest.h>

#include "mailbox/text.h"

namespace mailbox {
namespace {

TEST(MailText, ConvertsLineEnds) {
  // Each input goes through both functions, so mixed styles must lead to the same lines. A lone
  // carriage return counts as a line end, and an existing pair is not doubled.
  struct Case {
    const char* in;
    const char* lf;
    const char* crlf;
  } cases[] = {
      {"a\r\nb", "a\nb", "a\r\nb"}, {"a\nb\n", "a\nb\n", "a\r\nb\r\n"}, {"a\rb", "a\nb", "a\r\nb"},
      {"\r\n\r\n", "\n\n", "\r\n\r\n"}, {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToLineFeeds(c.in), c.lf) << c.in;
    EXPECT_EQ(ToCrLf(c.in), c.crlf) << c.in;
  }
}

TEST(MailText, HtmlBecomesReadableText) {
  // In the first row "</p>" and "<p>" each add a line feed, which makes the empty line. Unknown
  // entities stay as typed, while zero and surrogate numbers become the replacement character.
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p>Uno</p><p>Dos</p>", "Uno\n\nDos"},
      {"a<br>b<br/>c", "a\nb\nc"},
      {"a   \n\t b", "a b"},
      {"<b>neg</b>rita", "negrita"},
      {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
      {"&ntilde;&Aacute;&iquest;&euro;", "ñÁ¿€"},
      {"&#241;&#xF1;&#XF1;", "ñññ"},
      {"&desconocida; & ;", "&desconocida; & ;"},
      {"&#0;&#xD800;", "\uFFFD\uFFFD"},
      {"<style>x{}</style>visible<script>oculto()</script>", "visible"},
      {"<SCRIPT>oculto</SCRIPT>ok", "ok"},
      {"sin cierre <b", "sin cierre"},
      {"<p></p><p></p><p></p>x", "x"},
      {"<div>a</div><div></div><div></div><div>b</div>", "a\n\nb"},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlToText(c.html), c.text) << c.html;
}

}  // namespace
}  // namespace mailbox
