/*
 * Parses INI text into a vector of line objects (headers, entries, and runs of other lines) and
 * writes it back with the line break the text came with. SetText and LoadFromFile fill FLines.
 * Queries scan FLines in order through ForEachEntry, FindEntry and FindHeader, where an entry
 * belongs to the latest header before it. Edits change FLines in place, and GetText and SaveToFile
 * turn them back into text. ReadFileValue instead parses the raw file text line by line through
 * views and stops at the first match, never touching FLines. FReadError holds the errno of the
 * last LoadFromFile, ENOENT included.
 */
#include "platform/rtl/IniDocument.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Blanks as Trim counts them: every character up to and including the space.
bool IsIniBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Trims both ends with IsIniBlank; the result is a view into the same buffer, so it is valid only
// while the text it came from lives.
std::string_view TrimmedView(std::string_view text) {
  size_t start = 0, end = text.size();
  while (start < end && IsIniBlank(text[start])) ++start;
  while (end > start && IsIniBlank(text[end - 1])) --end;
  return text.substr(start, end - start);
}

bool IsBlankLine(std::string_view text) { return TrimmedView(text).empty(); }

// AnsiSameText on views: no copies for the millions of names a large file may hold.
bool SameName(std::string_view a, const String& b) {
  // Sizes must match first, since the loop indexes both strings with the same i.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && AnsiLowerChar(a[i]) != AnsiLowerChar(b[i])) return false;
  return true;
}

// Calls visit(line, first) for each line of the text, without its line break ("\n" or "\r\n").
template <class F>
void ForEachTextLine(std::string_view text, F&& visit) {
  // A text that ends with a line break yields no empty last line, because the loop stops when
  // start reaches the size: "a\nb\n" visits "a" and "b" only.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    size_t lineEnd = end;
    // Only a '\r' directly before the '\n' (or at the very end of the text) is dropped, so a lone
    // '\r' inside a line stays part of it.
    if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
    if (visit(text.substr(start, lineEnd - start), start == 0)) return;
    start = end + 1;
  }
}

// The last line of a run of lines kept together.
std::string_view LastLineOf(const String& text) {
  // Runs of other lines are joined with '\n' by SetText whatever the file's line break, so
  // searching for '\n' alone finds the last one.
  const size_t lineBreak = text.rfind('\n');
  return lineBreak == String::npos ? std::string_view(text) : std::string_view(text).substr(lineBreak + 1);
}

// Reads a whole file; returns 0 or an errno value.
int ReadFileContent(const String& fileName, String& content) {
  int fd = ::open(FileNameToOs(fileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  content.clear();
  char buffer[65536];
  int error = 0;
  for (;;) {
    // A read interrupted by a signal is retried; 0 means end of file, and a negative result ends
    // the loop with errno, leaving content holding only the bytes read so far.
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : 0;
      break;
    }
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return error;
}

}  // namespace

// Works on views of the line: a file of millions of lines is read without a copy per part.
TIniDocument::TLineView TIniDocument::ParseView(std::string_view text) {
  TLineView line;
  const std::string_view trimmed = TrimmedView(text);
  // Order matters: a line starting with ';' is a comment even if it holds '=' or '['.
  if (trimmed.empty() || trimmed[0] == ';') return line;
  // A '[' without a ']' makes the whole line Other, never an entry, even when it holds '='. Text
  // after the first ']' is ignored: "[ Main ] x" gives the name "Main".
  if (trimmed[0] == '[') {
    size_t close = trimmed.find(']');
    if (close != std::string_view::npos) {
      line.Kind = TLineKind::Header;
      line.Name = TrimmedView(trimmed.substr(1, close - 1));
    }
    return line;
  }
  // The split is at the first '=', so "  Key = a=b " gives the name "Key" and the value "a=b". The
  // name is never empty here, because the trimmed text neither starts with a blank nor has '=' at
  // 0.
  size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos || equals == 0) return line;  // no key: kept, never read
  line.Kind = TLineKind::Entry;
  line.Name = TrimmedView(trimmed.substr(0, equals));
  line.Value = TrimmedView(trimmed.substr(equals + 1));
  return line;
}

TIniDocument::TLine TIniDocument::ParseLine(std::string_view text) {
  const TLineView view = ParseView(text);
  return {view.Kind, String(text), String(view.Name), String(view.Value)};
}

// Lines that are neither headers nor entries (comments, blank and malformed lines) are only kept:
// each run of them becomes one line object whose text holds them all, so that a file of millions
// of blank lines costs one object, not one per line.
void TIniDocument::SetText(const String& text) {
  FLines.clear();
  FLineBreak = "\n";
  bool afterOther = false;
  ForEachTextLine(text, [&](std::string_view line, bool first) {
    // Only the first line decides the break for the whole text; a file mixing LF and CRLF is
    // written back with the first line's style.
    if (first && line.size() < text.size() && text[line.size()] == '\r') FLineBreak = "\r\n";
    const TLineView view = ParseView(line);
    const bool other = view.Kind == TLineKind::Other;
    // The joining '\n' is the internal separator; GetText turns it into FLineBreak again.
    if (other && afterOther)
      FLines.back().Text.append(1, '\n').append(line);
    else
      FLines.push_back({view.Kind, String(line), String(view.Name), String(view.Value)});
    afterOther = other;
    return false;
  });
}

bool TIniDocument::ReadFileValue(const String& fileName, const String& section, const String& key, String& value) {
  String text;
  if (ReadFileContent(fileName, text) != 0) return false;
  const String sectionName = Trim(section);
  const String keyName = Trim(key);
  bool inSection = false, found = false;
  ForEachTextLine(text, [&](std::string_view line, bool) {
    const TLineView view = ParseView(line);
    if (view.Kind == TLineKind::Header) inSection = SameName(view.Name, sectionName);
    found = inSection && view.Kind == TLineKind::Entry && SameName(view.Name, keyName);
    if (found) value.assign(view.Value);
    return found;
  });
  return found;
}

String TIniDocument::GetText() const {
  size_t size = 0;
  // An estimate only: with CRLF each '\n' inside a run grows to two bytes, and append grows the
  // buffer beyond it when needed.
  for (const TLine& line : FLines) size += line.Text.size() + FLineBreak.size();
  String text;
  text.reserve(size);
  for (const TLine& line : FLines) {
    // Every line gets a break after it, so the output always ends with one, even when the text
    // read had none ("a\nb" comes back as "a\nb\n").
    if (FLineBreak == "\n" || line.Text.find('\n') == String::npos) {
      text.append(line.Text).append(FLineBreak);
      continue;
    }
    for (size_t start = 0;;) {  // a run of kept lines, each with the text's line break
      const size_t end = line.Text.find('\n', start);
      text.append(line.Text, start, end == String::npos ? String::npos : end - start).append(FLineBreak);
      if (end == String::npos) break;
      start = end + 1;
    }
  }
  return text;
}

// FLineBreak is kept, so text written into the cleared document keeps the previous file's line
// break.
void TIniDocument::Clear() { FLines.clear(); }

TIniDocument::TLoadResult TIniDocument::LoadFromFile(const String& fileName) {
  String content;
  FReadError = ReadFileContent(fileName, content);
  // A missing file is not an error for the caller, yet FReadError stays ENOENT;
  // TMemIniFile::GetLoadError gates on its own flag for that reason.
  if (FReadError == ENOENT) {
    Clear();
    return TLoadResult::Missing;
  }
  // A partly read file is discarded as a whole rather than parsed from a prefix.
  if (FReadError != 0) {
    Clear();
    return TLoadResult::Failed;
  }
  SetText(content);
  return TLoadResult::Loaded;
}

void TIniDocument::SaveToFile(const String& fileName) const {
  const String text = GetText();
  WriteFileAtomically(fileName, text.data(), text.size());
}

template <class F>
bool TIniDocument::ForEachEntry(const String& section, F&& visit) const {
  // Entries before the first header are never visited. A section whose header appears several
  // times is entered again at each of them.
  bool inSection = false;
  for (size_t i = 0; i < FLines.size(); ++i) {
    const TLine& line = FLines[i];
    if (line.Kind == TLineKind::Header)
      inSection = AnsiSameText(line.Name, section);
    else if (inSection && line.Kind == TLineKind::Entry && visit(i))
      return true;
  }
  return false;
}

std::ptrdiff_t TIniDocument::FindEntry(const String& section, const String& key) const {
  // The first match in document order wins, even when a later header of the same name repeats the
  // key.
  std::ptrdiff_t found = -1;
  const String name = Trim(key);
  ForEachEntry(section, [&](size_t i) {
    if (!AnsiSameText(FLines[i].Name, name)) return false;
    found = static_cast<std::ptrdiff_t>(i);
    return true;
  });
  return found;
}

std::ptrdiff_t TIniDocument::FindHeader(const String& section) const {
  for (size_t i = 0; i < FLines.size(); ++i)
    if (FLines[i].Kind == TLineKind::Header && AnsiSameText(FLines[i].Name, section))
      return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// After the last entry of the section that starts at header, else right after the header.
size_t TIniDocument::InsertionPoint(size_t header) const {
  // Example: header at 3, entries at 4 and 5, a comment run at 6, the next header at 7 gives 6, so
  // the new entry goes before the trailing comments. With no entries the point is 4. Only the
  // block after this one header counts, not later headers of the same name.
  size_t point = header + 1;
  for (size_t i = header + 1; i < FLines.size() && FLines[i].Kind != TLineKind::Header; ++i)
    if (FLines[i].Kind == TLineKind::Entry) point = i + 1;
  return point;
}

bool TIniDocument::ReadValue(const String& section, const String& key, String& value) const {
  // The section is trimmed here and the key inside FindEntry; ForEachEntry compares the section as
  // given.
  std::ptrdiff_t i = FindEntry(Trim(section), key);
  if (i < 0) return false;
  value = FLines[static_cast<size_t>(i)].Value;
  return true;
}

bool TIniDocument::SectionExists(const String& section) const {
  return FindHeader(Trim(section)) >= 0;
}

bool TIniDocument::ValueExists(const String& section, const String& key) const {
  return FindEntry(Trim(section), key) >= 0;
}

std::vector<String> TIniDocument::SectionNames() const {
  std::vector<String> names;
  for (const TLine& line : FLines) {
    if (line.Kind != TLineKind::Header) continue;
    bool known = false;
    // Each header is compared with every name kept so far, so this is quadratic in the number of
    // headers; the first spelling of a name is the one returned.
    for (const String& name : names) known = known || AnsiSameText(name, line.Name);
    if (!known) names.push_back(line.Name);
  }
  return names;
}

std::vector<String> TIniDocument::KeyNames(const String& section) const {
  std::vector<String> names;
  // Goes through Values, so a key repeated in the section is listed once.
  for (const auto& [key, value] : Values(section)) names.push_back(key);
  return names;
}

std::vector<std::pair<String, String>> TIniDocument::Values(const String& section) const {
  std::vector<std::pair<String, String>> values;
  ForEachEntry(Trim(section), [&](size_t i) {
    const TLine& line = FLines[i];
    bool known = false;
    // Quadratic in the keys of the section, like SectionNames.
    for (const auto& [key, value] : values) known = known || AnsiSameText(key, line.Name);
    if (!known) values.emplace_back(line.Name, line.Value);  // the first of duplicates counts
    return false;
  });
  return values;
}

bool TIniDocument::AddSection(const String& section) {
  const String name = Trim(section);
  if (FindHeader(name) >= 0) return false;
  // Only the last line of a run matters: a run ending in a blank line gets no second blank line
  // before the header, and an empty document gets none at all.
  if (!FLines.empty() && !IsBlankLine(LastLineOf(FLines.back().Text))) FLines.push_back(ParseLine(""));
  FLines.push_back(ParseLine("[" + name + "]"));
  return true;
}

bool TIniDocument::WriteValue(const String& section, const String& key, const String& value) {
  const String sectionName = Trim(section);
  const String keyName = Trim(key);
  const String text = Trim(value);
  std::ptrdiff_t i = FindEntry(sectionName, keyName);
  if (i >= 0) {
    TLine& line = FLines[static_cast<size_t>(i)];
    // An unchanged value reports no change, which lets TIniFile skip rewriting the file.
    if (line.Value == text) return false;
    // Rebuilt from the stored name, so the key keeps its spelling in the file while its spacing
    // around '=' becomes "key=value".
    line = ParseLine(line.Name + "=" + text);
    return true;
  }
  // A no-op when the header exists, so the FindHeader that follows always finds one.
  AddSection(sectionName);
  size_t point = InsertionPoint(static_cast<size_t>(FindHeader(sectionName)));
  FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(point), ParseLine(keyName + "=" + text));
  return true;
}

bool TIniDocument::DeleteKey(const String& section, const String& key) {
  bool changed = false;
  // Each pass searches again from the start, since erasing shifts the indexes of the lines after
  // it.
  for (std::ptrdiff_t i; (i = FindEntry(Trim(section), key)) >= 0; changed = true)
    FLines.erase(FLines.begin() + i);  // every duplicate goes, so none resurfaces
  return changed;
}

bool TIniDocument::EraseSection(const String& section) {
  const String name = Trim(section);
  bool changed = false;
  bool inSection = false;
  std::vector<TLine> kept;
  // Every header of that name goes with all lines under it up to the next header, comments and
  // blank runs included; lines before the first header always stay.
  for (TLine& line : FLines) {
    if (line.Kind == TLineKind::Header) inSection = AnsiSameText(line.Name, name);
    if (inSection)
      changed = true;
    else
      kept.push_back(std::move(line));
  }
  FLines = std::move(kept);
  return changed;
}
