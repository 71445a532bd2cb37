#include "common/clipboard/tests/ClipboardFixtures.h"

#include <cstring>

const wchar_t kFixtureText[] = L"Clipboard fixture: caf\u00e9, \u2713 and a surrogate pair \U0001F600";
const wchar_t kHtmlFormatName[] = L"HTML Format";

Bytes FixtureHtml() {
    const char html[] =
        "Version:0.9\r\nStartHTML:00000097\r\nEndHTML:00000170\r\nStartFragment:00000131\r\n"
        "EndFragment:00000134\r\n<html><body><!--StartFragment--><b>x</b><!--EndFragment--></body></html>";
    return Bytes(html, html + sizeof(html));
}

Bytes FixtureDib() {
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = 16;
    const DWORD pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456};
    Bytes out(sizeof(header) + sizeof(pixels));
    std::memcpy(out.data(), &header, sizeof(header));
    std::memcpy(out.data() + sizeof(header), pixels, sizeof(pixels));
    return out;
}

HENHMETAFILE MakeFixtureMetafile() {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    if (dc == nullptr) return nullptr;
    Rectangle(dc, 10, 10, 60, 40);
    Ellipse(dc, 20, 15, 50, 35);
    return CloseEnhMetaFile(dc);
}

HGLOBAL MakeBlock(const void* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr) return nullptr;
    void* p = GlobalLock(block);
    if (p == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, data, size);
    GlobalUnlock(block);
    return block;
}

HGLOBAL MakeTextBlock(const std::wstring& text) {
    return MakeBlock(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool PutRichFixture() {
    const Bytes html = FixtureHtml();
    const Bytes dib = FixtureDib();
    const UINT htmlFormat = RegisterClipboardFormatW(kHtmlFormatName);
    bool ok = SetClipboardData(CF_UNICODETEXT, MakeTextBlock(kFixtureText)) != nullptr;
    ok = SetClipboardData(htmlFormat, MakeBlock(html.data(), html.size())) != nullptr && ok;
    ok = SetClipboardData(CF_DIB, MakeBlock(dib.data(), dib.size())) != nullptr && ok;
    ok = SetClipboardData(CF_ENHMETAFILE, MakeFixtureMetafile()) != nullptr && ok;
    return ok;
}

Bytes ClipboardBlockBytes(UINT format) {
    HANDLE data = GetClipboardData(format);
    if (data == nullptr) return Bytes();
    const SIZE_T size = GlobalSize(data);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(data));
    if (p == nullptr) return Bytes();
    Bytes out(p, p + size);
    GlobalUnlock(data);
    return out;
}

Bytes ClipboardMetafileBytes(UINT format) {
    HENHMETAFILE metafile = static_cast<HENHMETAFILE>(GetClipboardData(format));
    if (metafile == nullptr) return Bytes();
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    Bytes out(size);
    if (size == 0 || GetEnhMetaFileBits(metafile, size, out.data()) != size) return Bytes();
    return out;
}

bool PutUserClipboard() {
    const DWORD started = GetTickCount();
    while (!OpenClipboard(nullptr)) {
        if (GetTickCount() - started >= 5000) return false;
        // Another program holds the clipboard; it lets go when its message is done.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    const bool ok = EmptyClipboard() && PutRichFixture();
    CloseClipboard();
    return ok;
}
