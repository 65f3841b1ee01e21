/*
 * Implements the INI file classes on top of TIniDocument. TCustomIniFile validates names and
 * values and maps typed reads and writes onto ReadString and WriteString. TIniFile builds a fresh
 * document for each call: reads go through ReadFileValue or a throwaway Load, and changes go
 * through Change, which holds fileChangeLock over load, edit and save. TMemIniFile owns one
 * document, loaded at construction and by Reload and written only by UpdateFile. FLoadFailed marks
 * a file that existed but could not be read, and UpdateFile refuses to replace it until Clear or
 * SetText supply the whole content.
 */
#include "platform/rtl/IniFiles.h"

#include <mutex>

#include "platform/rtl/IniDocument.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"

const TResourceString SIniInvalidSection = {65330, "Invalid INI section name \"%s\""};
const TResourceString SIniInvalidKey = {65331, "Invalid INI key name \"%s\""};
const TResourceString SIniInvalidValue = {65332, "INI values cannot hold line breaks"};
const TResourceString SIniReadError = {65333, "Cannot read file \"%s\". %s"};

QJ_IMPLEMENT_CLASS(TCustomIniFile)
QJ_IMPLEMENT_CLASS(TIniFile)
QJ_IMPLEMENT_CLASS(TMemIniFile)

namespace {

// One read-change-write of a file at a time in this process, so two objects on the same file
// cannot lose each other's changes.
std::mutex fileChangeLock;

bool HasLineBreak(const String& s) { return s.find_first_of("\r\n") != String::npos; }

// The system's text for the errno fills the second "%s" of SIniReadError.
[[noreturn]] void RaiseReadError(const String& fileName, int error) {
  throw EIniFileException(&SIniReadError, {fileName, SysErrorMessage(error)});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomIniFile

void TCustomIniFile::CheckSection(const String& section) {
  // The trimmed name is checked because the document stores it trimmed. A ']' would end the header
  // early: "a]b" would read back as "a". The exception quotes the name as given.
  const String name = Trim(section);
  if (name.empty() || HasLineBreak(name) || name.find(']') != String::npos)
    throw EIniFileException(&SIniInvalidSection, {section});
}

void TCustomIniFile::CheckKey(const String& ident) {
  const String name = Trim(ident);
  // A leading ';' would make the line a comment and a leading '[' a header or an unread line. A
  // '=' would split the key, and an empty key leaves a line that starts with '='; such lines are
  // never read back as entries.
  if (name.empty() || HasLineBreak(name) || name.find('=') != String::npos || name[0] == ';' ||
      name[0] == '[')
    throw EIniFileException(&SIniInvalidKey, {ident});
}

void TCustomIniFile::CheckValue(const String& value) {
  // Values are not trimmed here; any '=' in a value is kept, since a line splits at its first '='.
  if (HasLineBreak(value)) throw EIniFileException(&SIniInvalidValue);
}

Integer TCustomIniFile::ReadInteger(const String& section, const String& ident, Integer def) {
  String text = Trim(ReadString(section, ident, ""));
  // Example: "0x1F" becomes "$1F". A bare "0x" is too short to rewrite and is passed on unchanged.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text = "$" + text.substr(2);
  return StrToIntDef(text, def);
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, Integer value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool def) {
  const String text = ReadString(section, ident, "");
  Integer number;
  // Numbers are tried first, so "2" reads as true and "0" as false before any True/False text is
  // considered.
  if (TryStrToInt(text, number)) return number != 0;
  bool value;
  return TryStrToBool(text, value) ? value : def;
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const String& section, const String& ident, double def) {
  double value;
  return TryStrToFloat(ReadString(section, ident, ""), value) ? value : def;
}

void TCustomIniFile::WriteFloat(const String& section, const String& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

void TCustomIniFile::ReadSection(const String& section, TStrings* strings) {
  strings->SetLines(SectionKeys(section));
}

void TCustomIniFile::ReadSections(TStrings* strings) { strings->SetLines(SectionNames()); }

void TCustomIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  std::vector<String> lines;
  // The pairs are trimmed and hold only the first of duplicate keys, so these lines can differ
  // from the file's own text.
  for (const auto& [key, value] : SectionValues(section)) lines.push_back(key + "=" + value);
  strings->SetLines(lines);
}

// ---------------------------------------------------------------------------------------------
// TIniFile

// Reading never fails: a file that cannot be read reads as empty.
TIniDocument TIniFile::Load() const {
  TIniDocument document;
  // The load result is ignored: a failed load leaves the document cleared, so every query reads as
  // empty.
  document.LoadFromFile(GetFileName());
  return document;
}

template <class F>
void TIniFile::Change(F&& change) {
  // The lock spans load, edit and save, so a change made between this load and its save cannot be
  // lost in this process.
  std::lock_guard<std::mutex> guard(fileChangeLock);
  TIniDocument document;
  // Raising before change runs means an unreadable file is never replaced by a document missing
  // its settings. A missing file gives an empty document, and the save creates the file.
  if (document.LoadFromFile(GetFileName()) == TIniDocument::TLoadResult::Failed)
    RaiseReadError(GetFileName(), document.GetReadError());
  // Nothing is written when the edit changed nothing, such as deleting an absent key or writing
  // the same value.
  if (change(document)) document.SaveToFile(GetFileName());
}

String TIniFile::ReadString(const String& section, const String& ident, const String& def) {
  String value;
  // A single pass over the file without the lock; a file that cannot be read, or a key that is not
  // there, gives def.
  return TIniDocument::ReadFileValue(GetFileName(), section, ident, value) ? value : def;
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  // Validation comes first, so a bad name raises before the file is read or the lock is taken.
  CheckSection(section);
  CheckKey(ident);
  CheckValue(value);
  Change([&](TIniDocument& d) { return d.WriteValue(section, ident, value); });
}

std::vector<String> TIniFile::SectionKeys(const String& section) { return Load().KeyNames(section); }

std::vector<String> TIniFile::SectionNames() { return Load().SectionNames(); }

std::vector<std::pair<String, String>> TIniFile::SectionValues(const String& section) {
  return Load().Values(section);
}

void TIniFile::EraseSection(const String& section) {
  Change([&](TIniDocument& d) { return d.EraseSection(section); });
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
  Change([&](TIniDocument& d) { return d.DeleteKey(section, ident); });
}

bool TIniFile::SectionExists(const String& section) { return Load().SectionExists(section); }

bool TIniFile::ValueExists(const String& section, const String& ident) {
  return Load().ValueExists(section, ident);
}

// ---------------------------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const String& fileName)
    : TCustomIniFile(fileName), FDocument(std::make_unique<TIniDocument>()) {
  // A failed read does not throw here; it only sets FLoadFailed, which UpdateFile checks later.
  Reload();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Reload() {
  // A missing file is not a failure: the document is empty and UpdateFile may create the file.
  FLoadFailed = FDocument->LoadFromFile(GetFileName()) == TIniDocument::TLoadResult::Failed;
}

// The document's error is ENOENT after loading a missing file, so it is reported only when the
// load failed.
int TMemIniFile::GetLoadError() const { return FLoadFailed ? FDocument->GetReadError() : 0; }

String TMemIniFile::ReadString(const String& section, const String& ident, const String& def) {
  String value;
  return FDocument->ReadValue(section, ident, value) ? value : def;
}

void TMemIniFile::WriteString(const String& section, const String& ident, const String& value) {
  CheckSection(section);
  CheckKey(ident);
  CheckValue(value);
  // The change stays in memory; the file is untouched until UpdateFile.
  FDocument->WriteValue(section, ident, value);
}

std::vector<String> TMemIniFile::SectionKeys(const String& section) {
  return FDocument->KeyNames(section);
}

std::vector<String> TMemIniFile::SectionNames() { return FDocument->SectionNames(); }

std::vector<std::pair<String, String>> TMemIniFile::SectionValues(const String& section) {
  return FDocument->Values(section);
}

void TMemIniFile::EraseSection(const String& section) { FDocument->EraseSection(section); }

void TMemIniFile::DeleteKey(const String& section, const String& ident) {
  FDocument->DeleteKey(section, ident);
}

bool TMemIniFile::SectionExists(const String& section) { return FDocument->SectionExists(section); }

bool TMemIniFile::ValueExists(const String& section, const String& ident) {
  return FDocument->ValueExists(section, ident);
}

void TMemIniFile::UpdateFile() {
  // Checked before the lock, so the refusal raises without blocking. The whole text is written
  // even when nothing changed.
  if (FLoadFailed) RaiseReadError(GetFileName(), GetLoadError());
  std::lock_guard<std::mutex> guard(fileChangeLock);
  FDocument->SaveToFile(GetFileName());
}

// Replacing the whole content makes it safe to write even when the file could not be read.
void TMemIniFile::Clear() {
  // The document keeps the line break of the text last loaded, so values written after Clear are
  // saved with it.
  FDocument->Clear();
  FLoadFailed = false;
}

String TMemIniFile::GetText() const { return FDocument->GetText(); }

void TMemIniFile::SetText(const String& text) {
  // The line break now comes from the new text's first line.
  FDocument->SetText(text);
  FLoadFailed = false;
}
