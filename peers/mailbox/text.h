// Text shapes that mail crosses between: line ends and HTML bodies.
#pragma once
#include <string>
#include <string_view>

namespace mailbox {

// Carriage return + line feed pairs and lone carriage returns become line feeds.
std::string ToLineFeeds(std::string_view text);

// Every line end becomes carriage return + line feed.
std::string ToCrLf(std::string_view text);

// The readable text of an HTML body: tags dropped (script and style with
// their content), block ends and <br> as line ends, runs of blanks as one,
// the common entities and numeric character references decoded (UTF-8).
std::string HtmlToText(std::string_view html);

}  // namespace mailbox
