/*
 * Runs one suite of INI behaviour against both TIniFile and TMemIniFile through a parameter that
 * builds either, then tests what sets them apart. Each IniKinds test writes the file's text first,
 * opens it through GetParam().Make and reads the file back only after UpdateFile, so one
 * expectation holds for a class that writes on every change and for one that writes only on
 * UpdateFile. WritesAtOnce tells the crash test which of the two it has. Failure paths borrow the
 * writer swap, user switch and temporary folder helpers shared with the file tests.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "FileTestSupport.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "support/CaseNames.h"

namespace {

using TStringVector = std::vector<String>;

// ---------------------------------------------------------------------------------------------
// Behaviour both INI classes share. A TMemIniFile sees the file as it was when it was created.

struct TIniKind {
  const char* Name;
  // True for the kind whose every write reaches the file at once, so a writer failure surfaces in
  // WriteString rather than in UpdateFile.
  bool WritesAtOnce;
  std::function<std::unique_ptr<TCustomIniFile>(const String&)> Make;
  // Lets gtest print a case by its name instead of its bytes.
  friend void PrintTo(const TIniKind& kind, std::ostream* os) { *os << kind.Name; }
};

class IniKinds : public testing::TestWithParam<TIniKind> {
 protected:
  String FileName() const { return FFolder.File("settings.ini"); }
  // The content is written before the object is made, so it is what both kinds load.
  std::unique_ptr<TCustomIniFile> Open(const String& content) {
    WriteWholeFile(FileName(), content);
    return GetParam().Make(FileName());
  }
  // The file's text once the changes reached it.
  String Saved(TCustomIniFile& ini) {
    ini.UpdateFile();
    return ReadWholeFile(FileName());
  }
  TTempFolder FFolder;
};

TEST_P(IniKinds, SectionsAndKeysIgnoreCaseAndValuesKeepIt) {
  auto ini = Open("[Main]\nName = Some Value  \n");
  EXPECT_EQ(ini->ReadString("MAIN", "name", "def"), "Some Value");
  // Spaces around section and key names are dropped before comparing, and trailing spaces of the
  // value were dropped on reading.
  EXPECT_EQ(ini->ReadString(" main ", " NAME ", "def"), "Some Value");
  EXPECT_EQ(ini->ReadString("Main", "Other", "def"), "def");
  EXPECT_EQ(ini->ReadString("Other", "Name", "def"), "def");
}

TEST_P(IniKinds, AnEmptyValueIsAValue) {
  auto ini = Open("[S]\nEmpty=\n");
  // An empty value is returned as "", not replaced by the default.
  EXPECT_EQ(ini->ReadString("S", "Empty", "def"), "");
  EXPECT_TRUE(ini->ValueExists("S", "Empty"));
}

TEST_P(IniKinds, ReadsIntegers) {
  auto ini = Open(
      "[N]\ndec=42\nneg=-7\ndollar=$1F\nhex=0x1f\nHEX=0XFF\nblank= 12 \nbad=12a\nempty=\n"
      "huge=99999999999\n");
  struct Case {
    const char* Key;
    Integer Expected;
  };
  // "HEX" reads the first "hex" key because keys ignore case, so it gives 31 from "0x1f", not 255;
  // a value padded with spaces still parses, while trailing letters, an empty value and one beyond
  // Integer's range give the default.
  const Case cases[] = {{"dec", 42},  {"neg", -7},  {"dollar", 31}, {"hex", 31}, {"HEX", 31},
                        {"blank", 12}, {"bad", -1}, {"empty", -1},  {"huge", -1}, {"missing", -1}};
  for (const Case& c : cases) EXPECT_EQ(ini->ReadInteger("N", c.Key, -1), c.Expected) << c.Key;
}

TEST_P(IniKinds, ReadsBooleansAndFloats) {
  // Any integer other than zero reads as true, as "five" shows; words other than true and false,
  // and floats with trailing junk, give the default.
  auto ini = Open("[B]\none=1\nzero=0\nfive=5\ntrue=True\nfalse=false\nbad=maybe\nf=2.5\nfbad=2,5x\n");
  EXPECT_TRUE(ini->ReadBool("B", "one", false));
  EXPECT_FALSE(ini->ReadBool("B", "zero", true));
  EXPECT_TRUE(ini->ReadBool("B", "five", false));
  EXPECT_TRUE(ini->ReadBool("B", "true", false));
  EXPECT_FALSE(ini->ReadBool("B", "false", true));
  EXPECT_TRUE(ini->ReadBool("B", "bad", true));
  EXPECT_FALSE(ini->ReadBool("B", "missing", false));
  EXPECT_DOUBLE_EQ(ini->ReadFloat("B", "f", 0), 2.5);
  EXPECT_DOUBLE_EQ(ini->ReadFloat("B", "fbad", -1), -1);
  EXPECT_DOUBLE_EQ(ini->ReadFloat("B", "missing", 7), 7);
}

TEST_P(IniKinds, WritesTypedValues) {
  auto ini = Open("");
  ini->WriteInteger("T", "Int", -12);
  ini->WriteBool("T", "Yes", true);
  ini->WriteBool("T", "No", false);
  ini->WriteFloat("T", "F", 0.5);
  ini->WriteString("T", "S", "  padded  ");
  // The string loses its padding on writing, booleans are stored as 1 and 0, and an empty file
  // gets "\n" line breaks.
  EXPECT_EQ(Saved(*ini), "[T]\nInt=-12\nYes=1\nNo=0\nF=0.5\nS=padded\n");
  EXPECT_EQ(ini->ReadInteger("T", "Int", 0), -12);
  EXPECT_TRUE(ini->ReadBool("T", "Yes", false));
}

TEST_P(IniKinds, RewritesKeepCommentsBlankAndMalformedLines) {
  const String original =
      "; leading comment\n"
      "\n"
      "[First]\n"
      "; about a\n"
      "A = 1\n"
      "this line is malformed\n"
      "=no key\n"
      "B=2\n"
      "\n"
      "[Second]\n"
      "C=3\n";
  auto ini = Open(original);
  ini->WriteString("first", "a", "one");
  ini->WriteString("First", "New", "x");
  ini->WriteString("Third", "D", "4");
  // The changed key keeps its place and its spelling "A" though written as "a", with the spaces
  // around "=" gone; the new key follows the section's last key before the blank line, and the new
  // section is appended after a blank line of its own.
  EXPECT_EQ(Saved(*ini),
            "; leading comment\n"
            "\n"
            "[First]\n"
            "; about a\n"
            "A=one\n"
            "this line is malformed\n"
            "=no key\n"
            "B=2\n"
            "New=x\n"
            "\n"
            "[Second]\n"
            "C=3\n"
            "\n"
            "[Third]\n"
            "D=4\n");
}

TEST_P(IniKinds, KeepsWindowsLineBreaks) {
  auto ini = Open("[S]\r\nA=1\r\n");
  EXPECT_EQ(ini->ReadString("S", "A", ""), "1");
  ini->WriteString("S", "B", "2");
  // The added line takes the file's own CRLF break.
  EXPECT_EQ(Saved(*ini), "[S]\r\nA=1\r\nB=2\r\n");
}

// Comment and blank lines are kept as read in runs; each keeps its own line with the file's line
// break, and a section added after a run ending in a comment gets its blank line.
TEST_P(IniKinds, KeepsRunsOfCommentsAndBlankLines) {
  auto ini = Open("; one\r\n\r\n; two\r\n[S]\r\nA=1\r\n; three\r\n  \r\n;four\r\n");
  EXPECT_EQ(ini->ReadString("S", "A", ""), "1");
  ini->WriteString("S", "B", "2");
  ini->WriteString("T", "C", "3");
  // B goes after A=1, before the run that follows it, and T gets a blank line because the file
  // ends in the comment ";four".
  EXPECT_EQ(Saved(*ini), "; one\r\n\r\n; two\r\n[S]\r\nA=1\r\nB=2\r\n; three\r\n  \r\n;four\r\n\r\n[T]\r\nC=3\r\n");
  ini->EraseSection("S");
  EXPECT_EQ(Saved(*ini), "; one\r\n\r\n; two\r\n[T]\r\nC=3\r\n");  // the run after S went with it
}

TEST_P(IniKinds, ListsSectionsKeysAndValues) {
  // "[one]" is the second part of "One": it is listed once with its first spelling, its keys
  // follow those of the first part, and "a=dup" is not listed since "A" already is.
  auto ini = Open("[One]\nA=1\nb=2\na=dup\n[Two]\n[one]\nC=3\n");
  EXPECT_EQ(ini->SectionNames(), (TStringVector{"One", "Two"}));
  EXPECT_EQ(ini->SectionKeys("ONE"), (TStringVector{"A", "b", "C"}));
  EXPECT_EQ(ini->ReadString("One", "A", ""), "1");  // the first of duplicates counts
  EXPECT_EQ(ini->ReadString(" ONE ", " c ", ""), "3");  // in the section's second part
  EXPECT_TRUE(ini->SectionKeys("Two").empty());
  EXPECT_TRUE(ini->SectionKeys("Missing").empty());

  TStringList list;
  list.Add("stale");
  // The list's old item "stale" is replaced, not kept; the list's text joins lines with CRLF.
  ini->ReadSections(&list);
  EXPECT_EQ(list.GetText(), "One\r\nTwo\r\n");
  ini->ReadSection("one", &list);
  EXPECT_EQ(list.GetText(), "A\r\nb\r\nC\r\n");
  ini->ReadSectionValues("one", &list);
  EXPECT_EQ(list.GetText(), "A=1\r\nb=2\r\nC=3\r\n");
}

TEST_P(IniKinds, ExistenceOfSectionsAndValues) {
  auto ini = Open("[Empty]\n[Full]\nK=v\n");
  EXPECT_TRUE(ini->SectionExists("empty"));
  EXPECT_TRUE(ini->SectionExists("FULL"));
  EXPECT_FALSE(ini->SectionExists("none"));
  EXPECT_TRUE(ini->ValueExists("full", "k"));
  EXPECT_FALSE(ini->ValueExists("full", "x"));
  // A section with no lines still exists but holds no values.
  EXPECT_FALSE(ini->ValueExists("empty", "k"));
}

TEST_P(IniKinds, EraseSectionAndDeleteKey) {
  auto ini = Open("[A]\nx=1\ny=2\nx=3\n[B]\nz=1\n[a]\nw=4\n");
  ini->DeleteKey("a", "X");
  EXPECT_FALSE(ini->ValueExists("A", "x"));  // duplicates go too
  EXPECT_EQ(ini->ReadString("A", "y", ""), "2");
  ini->DeleteKey("A", "missing");
  ini->DeleteKey("Missing", "x");
  // Erasing "a" removes both parts, "[A]" and "[a]", as the saved text shows; the missing key and
  // section were ignored without error.
  ini->EraseSection("a");
  EXPECT_FALSE(ini->SectionExists("A"));
  EXPECT_EQ(Saved(*ini), "[B]\nz=1\n");
}

TEST_P(IniKinds, RefusesNamesThatCannotBeWrittenAndKeepsTheFile) {
  auto ini = Open("[S]\nK=v\n");
  struct Case {
    String Section, Key, Value;
  };
  // A section must not be blank or contain "]" or a line break; a key must not be empty, contain
  // "=" or CR, or begin with ";" or "["; a value must not contain a line break.
  const Case cases[] = {
      {"", "K", "v"},      {"  ", "K", "v"},   {"a]b", "K", "v"}, {"a\nb", "K", "v"},
      {"S", "", "v"},      {"S", "a=b", "v"},  {"S", ";c", "v"},  {"S", "[k", "v"},
      {"S", "k\rx", "v"},   {"S", "K", "a\nb"}, {"S", "K", "a\rb"},
  };
  for (const Case& c : cases)
    EXPECT_THROW(ini->WriteString(c.Section, c.Key, c.Value), EIniFileException)
        << c.Section << "/" << c.Key;
  // None of the refused writes reached the file.
  EXPECT_EQ(Saved(*ini), "[S]\nK=v\n");
}

TEST_P(IniKinds, MalformedFilesReadWithoutCrashing) {
  String binary;
  // A fixed byte pattern, so the content stays the same from run to run.
  for (int i = 0; i < 512; ++i) binary += static_cast<char>((i * 37) % 256);
  const String contents[] = {
      "[unclosed\nk=v\n", "]\n[\n[]\n=\n==\n;\n", "no newline at end", "\r\r\n\n\r", binary,
      "[S]\nk=v=w\n",
  };
  for (const String& content : contents) {
    auto ini = Open(content);
    // The values are thrown away; the loop only has to get through every section without crashing.
    for (const String& section : ini->SectionNames()) ini->SectionValues(section);
    ini->ReadString("S", "k", "");
    ini->WriteString("S", "after", "1");
    EXPECT_EQ(ini->ReadString("S", "after", ""), "1");
  }
  auto ini = Open("[S]\nk=v=w\n");
  // Only the first "=" splits key from value.
  EXPECT_EQ(ini->ReadString("S", "k", ""), "v=w");
}

TEST_P(IniKinds, AMissingFileReadsAsEmptyAndIsCreatedOnTheFirstWrite) {
  auto ini = GetParam().Make(FFolder.File("new.ini"));
  EXPECT_EQ(ini->ReadString("S", "K", "def"), "def");
  EXPECT_TRUE(ini->SectionNames().empty());
  // Reading a missing file never creates it.
  EXPECT_FALSE(FileExists(FFolder.File("new.ini")));
  ini->WriteString("S", "K", "v");
  ini->UpdateFile();
  EXPECT_EQ(ReadWholeFile(FFolder.File("new.ini")), "[S]\nK=v\n");
}

TEST_P(IniKinds, ACrashMidWriteLeavesTheOldFile) {
  const String original = "; settings\n[S]\nK=old\n";
  auto ini = Open(original);
  {
    TFailingWriterScope failing(5);
    // With five bytes allowed, TIniFile fails inside WriteString, while TMemIniFile only fails
    // when UpdateFile writes.
    if (GetParam().WritesAtOnce) {
      EXPECT_THROW(ini->WriteString("S", "K", "new value"), EWriteError);
    } else {
      ini->WriteString("S", "K", "new value");
      EXPECT_THROW(ini->UpdateFile(), EWriteError);
    }
  }
  EXPECT_EQ(ReadWholeFile(FileName()), original);
  EXPECT_EQ(FFolder.EntryCount(), 1u);

  // Runs in the death-test child, where the writer writes half of the text and then kills the
  // process before any rename.
  auto killedMidWrite = [&] {
    SetAtomicWriteFunc([](int fd, const void* buffer, size_t count) -> long {
      if (::write(fd, buffer, count / 2) < 0) return -1;
      ::kill(::getpid(), SIGKILL);
      return -1;
    });
    ini->WriteString("S", "K", "other");
    ini->UpdateFile();
  };
  EXPECT_EXIT(killedMidWrite(), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadWholeFile(FileName()), original);
}

TEST_P(IniKinds, WritesKeepTheFilePermissions) {
  auto ini = Open("[S]\n");
  ::chmod(FileName().c_str(), 0600);
  ini->WriteString("S", "K", "v");
  ini->UpdateFile();
  struct stat st;
  ASSERT_EQ(::stat(FileName().c_str(), &st), 0);
  // The replacement keeps mode 0600 instead of taking a default.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(
    IniFiles, IniKinds,
    testing::Values(TIniKind{"IniFile", true,
                             [](const String& f) { return std::make_unique<TIniFile>(f); }},
                    TIniKind{"MemIniFile", false,
                             [](const String& f) { return std::make_unique<TMemIniFile>(f); }}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// What differs between them

class IniFile : public testing::Test {
 protected:
  String FileName() const { return FFolder.File("s.ini"); }
  TTempFolder FFolder;
};

TEST_F(IniFile, TIniFileSeesChangesOfOthersAndWritesAtOnce) {
  TIniFile first(FileName());
  TIniFile second(FileName());
  // Each write of one object goes straight to the file, and the other object reads the file again,
  // so it sees B and keeps A.
  first.WriteString("S", "A", "1");
  EXPECT_EQ(ReadWholeFile(FileName()), "[S]\nA=1\n");
  second.WriteString("S", "B", "2");
  EXPECT_EQ(first.ReadString("S", "B", ""), "2");
  EXPECT_EQ(ReadWholeFile(FileName()), "[S]\nA=1\nB=2\n");
}

TEST_F(IniFile, TIniFileDoesNotRewriteAnUnchangedFile) {
  WriteWholeFile(FileName(), "[S]\nA=1\n");
  TIniFile ini(FileName());
  // A writer allowed no bytes raises on any write, so no exception means the unchanged value,
  // missing key and missing section caused no write at all.
  TFailingWriterScope failing(0);  // any write would raise
  EXPECT_NO_THROW(ini.WriteString("S", "A", "1"));
  EXPECT_NO_THROW(ini.DeleteKey("S", "missing"));
  EXPECT_NO_THROW(ini.EraseSection("missing"));
  EXPECT_EQ(ReadWholeFile(FileName()), "[S]\nA=1\n");
}

TEST_F(IniFile, TMemIniFileWritesOnlyOnUpdateFile) {
  WriteWholeFile(FileName(), "[S]\nA=1\n");
  TMemIniFile ini(FileName());
  ini.WriteString("S", "A", "2");
  EXPECT_EQ(ReadWholeFile(FileName()), "[S]\nA=1\n");
  // Reload drops the unsaved change and reads the file's "1" again.
  ini.Reload();
  EXPECT_EQ(ini.ReadString("S", "A", ""), "1");
  // SetText replaces the whole content, saved as given with its CRLF breaks.
  ini.SetText("[T]\r\nX=y\r\n");
  ini.UpdateFile();
  EXPECT_EQ(ReadWholeFile(FileName()), "[T]\r\nX=y\r\n");
  ini.Clear();
  EXPECT_EQ(ini.GetText(), "");
}

// A missing or empty file has no values; one that cannot be read has values nobody knows.
TEST_F(IniFile, TMemIniFileTellsAnUnreadableFileFromAnEmptyOne) {
  struct Case {
    const char* Name;
    std::function<void(const String&)> Make;
    bool LoadFailed;
    int LoadError;  // the system's reason
  } cases[] = {
      {"missing", [](const String&) {}, false, 0},
      {"empty", [](const String& name) { WriteWholeFile(name, ""); }, false, 0},
      {"with values", [](const String& name) { WriteWholeFile(name, "[S]\nA=1\n"); }, false, 0},
      {"a folder", [](const String& name) { ::mkdir(name.c_str(), 0755); }, true, EISDIR},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, since the folder case leaves a directory at the file's name.
    TTempFolder folder;
    const String name = folder.File("settings.ini");
    c.Make(name);
    TMemIniFile ini(name);
    EXPECT_EQ(ini.GetLoadFailed(), c.LoadFailed) << c.Name;
    EXPECT_EQ(ini.GetLoadError(), c.LoadError) << c.Name;
    ini.Clear();
    // Clear replaces the content, so the failure and its EISDIR reason are forgotten.
    EXPECT_FALSE(ini.GetLoadFailed()) << c.Name << ": the content is known once replaced";
    EXPECT_EQ(ini.GetLoadError(), 0) << c.Name;
  }
}

TEST_F(IniFile, AFileThatCannotBeReadIsNeverOverwritten) {
  // A folder stands where the file should be: it cannot be read, and must not be replaced.
  ::mkdir(FileName().c_str(), 0755);
  TIniFile ini(FileName());
  // Reading the folder gives the default, but writing is refused by TIniFile at once and by
  // TMemIniFile on UpdateFile, and the folder stays in place.
  EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
  EXPECT_THROW(ini.WriteString("S", "K", "v"), EIniFileException);
  TMemIniFile mem(FileName());
  mem.WriteString("S", "K", "v");
  EXPECT_THROW(mem.UpdateFile(), EIniFileException);
  EXPECT_TRUE(DirectoryExists(FileName()));
}

}  // namespace
