// A top-down 32-bit bitmap in a memory device context, for PrintWindow to
// draw a window's client area into; read back as packed RGB.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace win32capture {

class ClientBitmap {
public:
    ClientBitmap(int width, int height) : width_(width), height_(height)
    {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height; // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        ReleaseDC(nullptr, screen);
        if (ok())
            old_ = SelectObject(dc_, bitmap_);
    }
    ~ClientBitmap()
    {
        if (old_)
            SelectObject(dc_, old_);
        if (bitmap_)
            DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    ClientBitmap(const ClientBitmap&) = delete;
    ClientBitmap& operator=(const ClientBitmap&) = delete;

    bool ok() const { return bitmap_ && bits_; }
    HDC dc() const { return dc_; }

    // What was drawn so far, 3 bytes a pixel, rows top to bottom.
    std::vector<unsigned char> rgb() const
    {
        GdiFlush();
        const std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        std::vector<unsigned char> out(n * 3);
        const auto* px = static_cast<const unsigned char*>(bits_); // B, G, R, unused
        for (std::size_t i = 0; i < n; ++i) {
            out[3 * i] = px[4 * i + 2];
            out[3 * i + 1] = px[4 * i + 1];
            out[3 * i + 2] = px[4 * i];
        }
        return out;
    }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

} // namespace win32capture
