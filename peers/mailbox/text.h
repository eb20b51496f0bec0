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

// The last path element of a file name a sender chose: a name that never
// reaches outside the folder it is written to.
std::string FileNamePart(const std::string& name);

// The file name part made of portable characters only (letters, digits,
// '.', '-', '_'; others become '_'), at most 64 of them, without leading
// dots; "adjunto" when nothing is left.
std::string PortableFileName(const std::string& name);

// The MIME type a file name stands for, by its extension (letter case
// aside); "application/octet-stream" for one the list does not know.
std::string ContentTypeOfFileName(const std::string& fileName);

}  // namespace mailbox
