#pragma once
// Clipboard content shared by the tests and the peer program that puts it on the clipboard from
// another process.

#include <windows.h>

#include <string>
#include <vector>

typedef std::vector<BYTE> Bytes;

extern const wchar_t kFixtureText[];
extern const wchar_t kHtmlFormatName[];  // the registered name programs use for HTML

Bytes FixtureHtml();  // an HTML clipboard block, with its NUL
Bytes FixtureDib();   // a 2 x 2, 32-bit CF_DIB block: header and pixels

// A small drawing as an enhanced metafile (the caller owns it).
HENHMETAFILE MakeFixtureMetafile();

// A movable global block holding the bytes (null when it cannot be made).
HGLOBAL MakeBlock(const void* data, size_t size);
HGLOBAL MakeTextBlock(const std::wstring& text);  // with its NUL

// Puts text, HTML, a DIB and an enhanced metafile on the clipboard, which the caller has opened and
// emptied. False when one of them is refused.
bool PutRichFixture();
// The user's clipboard for a test: opened (tried again for up to 5 s while another program holds it),
// emptied and given the rich fixture.
bool PutUserClipboard();

// Bytes of a global-memory format on the (opened) clipboard; empty when there is none.
Bytes ClipboardBlockBytes(UINT format);
// Bytes of an enhanced metafile format on the (opened) clipboard; empty when there is none.
Bytes ClipboardMetafileBytes(UINT format);
