// The clipboard on the headless backend: opening rules, text in every byte value, the text forms
// standing in for each other, bitmaps, registered formats and memory blocks.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/Clipboard.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "support/XDisplay.h"
#include "tests/platform/os/WinTestSupport.h"

namespace {

// Each test starts with an empty clipboard that no window holds open.
class WinClipboardTest : public TWinTest {
 protected:
  // Emptying needs the clipboard open, so it is opened, emptied and closed again; the tests' own
  // OpenClipboard calls then find it free, with no format left from an earlier test.
  void SetUp() override {
    TWinTest::SetUp();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
  }

  // Copies size bytes into a new movable block and returns it unlocked, as SetClipboardData takes
  // it.
  static HGLOBAL Block(const void* data, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    return h;
  }

  // Reads the block as zero-ended bytes; where the lock gives null (as for a freed handle), the
  // text is empty.
  static String TextOf(HANDLE h) {
    auto* p = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(h)));
    String s = p ? String(p) : String();
    GlobalUnlock(static_cast<HGLOBAL>(h));
    return s;
  }
};

TEST_F(WinClipboardTest, TextRoundTripsEveryNonZeroByteValue) {
  String all;
  // Bytes 1 to 255, 255 in all; zero is left out because CF_TEXT ends there.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  ASSERT_TRUE(SetClipboardText(nullptr, all));
  EXPECT_EQ(GetClipboardText(nullptr), all);

  // The platform's own steps give the same bytes.
  HWND w = Top(10, 10, 100, 100);
  ASSERT_TRUE(OpenClipboard(w));
  ASSERT_TRUE(EmptyClipboard());
  // size() + 1 puts the ending zero into the block, which is where TextOf stops reading.
  HGLOBAL h = Block(all.c_str(), all.size() + 1);
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), all);
  EXPECT_TRUE(CloseClipboard());
  // The window that opened and emptied the clipboard owns it once it is closed.
  EXPECT_EQ(GetClipboardOwner(), w);

  // Twelve bytes: "before" (6), a zero, then "after" (5); only the first 6 come back.
  ASSERT_TRUE(SetClipboardText(nullptr, String("before\0after", 12)));
  EXPECT_EQ(GetClipboardText(nullptr), "before") << "CF_TEXT ends at the first zero byte";
}

// Three stages in order: calls on a closed clipboard, rules while window a holds it, then a
// destroyed holder letting it go.
TEST_F(WinClipboardTest, OpeningRulesAndFailureValues) {
  HWND a = Top(10, 10, 100, 100), b = Top(200, 10, 100, 100);
  EXPECT_FALSE(CloseClipboard()) << "not open";
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, GlobalAlloc(GHND, 4)), nullptr) << "closed clipboard takes nothing";
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);

  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_EQ(GetOpenClipboardWindow(), a);
  EXPECT_FALSE(OpenClipboard(b)) << "held by another window";
  EXPECT_EQ(GetClipboardText(b), "") << "a reader locked out gets nothing";
  EXPECT_FALSE(SetClipboardText(b, "x"));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr) << "no data rendered later";
  EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(0x1234)), nullptr) << "not a memory block";
  EXPECT_EQ(SetClipboardData(CF_BITMAP, GlobalAlloc(GHND, 4)), nullptr) << "CF_BITMAP needs a bitmap";
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(0x99))) << "a dead window cannot open it";

  ASSERT_TRUE(OpenClipboard(a));
  // The opener is destroyed without CloseClipboard, yet b can open the clipboard afterwards.
  DestroyWindow(a);
  EXPECT_TRUE(OpenClipboard(b)) << "the dead opener no longer holds it";
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(WinClipboardTest, TextFormsStandInForEachOtherAndFollowTheLatestSet) {
  // Code page bytes E9 and 80 stand for the two characters the expectation below writes as U+00E9
  // and U+20AC.
  ASSERT_TRUE(SetClipboardText(nullptr, "caf\xE9 \x80"));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto* wide = static_cast<const char16_t*>(GlobalLock(static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(WideString(wide), u"caf\u00E9 \u20AC");

  WideString replaced = u"\u00FCber";
  // "über" is 4 char16_t plus the ending zero: 5 × 2 = 10 bytes.
  HGLOBAL h = Block(replaced.c_str(), (replaced.size() + 1) * 2);
  ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, h), h);
  // CF_TEXT is derived from the newest CF_UNICODETEXT, so ü comes back as the single byte FC.
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "\xFC" "ber") << "the older CF_TEXT was replaced";
  CloseClipboard();
}

TEST_F(WinClipboardTest, BitmapsAndRegisteredFormatsAreOwnedByTheClipboard) {
  UINT picture = RegisterClipboardFormat("Delphi Picture");
  // Registered formats are numbered from 0xC000 up, and the same name in any case gives the same
  // number.
  EXPECT_GE(picture, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("DELPHI PICTURE"), picture) << "names ignore case";
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  char name[32];
  // 14 is the length of "Delphi Picture" without its zero, which fits in the 32-byte buffer.
  EXPECT_EQ(GetClipboardFormatName(picture, name, sizeof name), 14);
  EXPECT_STREQ(name, "Delphi Picture");

  HBITMAP bmp = CreateBitmap(4, 3, 1, 32, nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), bmp);
  const char data[] = "xyz";
  EXPECT_NE(SetClipboardData(picture, Block(data, sizeof data)), nullptr);
  EXPECT_EQ(CountClipboardFormats(), 2);
  // Enumeration follows the order the formats were set, and 0 ends it.
  EXPECT_EQ(EnumClipboardFormats(0), CF_BITMAP);
  EXPECT_EQ(EnumClipboardFormats(CF_BITMAP), picture);
  EXPECT_EQ(EnumClipboardFormats(picture), 0u);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bmp);
  DWORD sequence = GetClipboardSequenceNumber();
  EmptyClipboard();
  // Each emptying raises the sequence number.
  EXPECT_GT(GetClipboardSequenceNumber(), sequence);
  CloseClipboard();
  // The clipboard owned the bitmap, so emptying deleted it and its handle no longer names an
  // object.
  EXPECT_EQ(GetObjectType(bmp), 0u) << "emptying deleted the bitmap";
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(WinClipboardTest, MemoryBlocksRefuseBadHandles) {
  HGLOBAL h = GlobalAlloc(GHND, 8);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 8u);
  // Two locks in a row: the first unlock leaves one, the second brings the count to zero, the
  // third finds it unlocked.
  auto* p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(p[7], 0) << "GHND zero-fills";
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_TRUE(GlobalUnlock(h)) << "one lock left";
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h)) << "not locked";
  // GlobalFree gives null on success and hands the handle back when it fails.
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h) << "freed twice";
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);

  // A zero-byte block still locks to a non-null pointer.
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_EQ(GlobalSize(empty), 0u);
  EXPECT_NE(GlobalLock(empty), nullptr);
  GlobalUnlock(empty);
  GlobalFree(empty);
}

}  // namespace

// ------------------------------------------------------------------ the system clipboard (x11)

namespace {

// The check runs in a child process of its own against an X server of its own, so that nothing the
// display leaves in the process reaches the other tests.
class WinClipboardX11Test : public TWinTest {
 protected:
  TXvfbServer FServer;
};

// Prints what failed and returns 1, so the results add up to a count of failures.
int Check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "failed: %s\n", what);
  return ok ? 0 : 1;
}

// Runs in the child process: exits 0 when every check holds.
void CheckSystemClipboard(const std::string& display) {
  // DISPLAY names the test's own server before the backend is created.
  setenv("DISPLAY", display.c_str(), 1);
  auto x11 = CreateX11Backend();
  // With no display the child ends at once with code 1.
  if (!x11) _exit(Check(false, "the backend opens the display"));
  SetBackend(std::move(x11));
  int failures = Check(Backend().HasSystemClipboard(), "the x11 backend shares a clipboard");
  failures += Check(SetClipboardText(nullptr, "caf\xE9 \x80\r\nline") != FALSE, "setting text");
  // Outside, text is UTF-8: E9 becomes C3 A9, 80 becomes E2 82 AC, and CRLF becomes LF.
  failures += Check(Backend().SystemClipboardText() == "caf\xC3\xA9 \xE2\x82\xAC\nline", "UTF-8 with LF outside");
  failures += Check(GetClipboardText(nullptr) == "caf\xE9 \x80\r\nline", "our own text comes back byte for byte");
  // Text another program put there arrives in the code page, CRLF inside, '?' where it has no byte.
  Backend().SetSystemClipboardText("\xC3\xBC" "ber\n\xE2\x98\x83");
  failures += Check(IsClipboardFormatAvailable(CF_TEXT) != FALSE, "foreign text is available");
  // C3 BC arrives as FC and LF as CRLF; the last character has no byte in the code page, so it
  // arrives as '?'.
  failures += Check(GetClipboardText(nullptr) == "\xFC" "ber\r\n?", "foreign text converted");
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  failures += Check(!IsClipboardFormatAvailable(CF_TEXT), "emptying clears the system text");
  std::fflush(stderr);
  // _exit ends the child with the verdict alone, and EXPECT_EXIT wants 0.
  _exit(failures ? 1 : 0);
}

TEST_F(WinClipboardX11Test, TextGoesThroughTheSystemClipboardAsUtf8) {
  QJ_NEEDS_PROGRAMS("Xvfb");
  // 161 is the display number the server takes.
  ASSERT_TRUE(FServer.Start(161, "640x480x24")) << "Xvfb did not start";
  // EXPECT_EXIT runs the check in a child process; the empty pattern accepts whatever it writes to
  // stderr.
  EXPECT_EXIT(CheckSystemClipboard(FServer.Display()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
