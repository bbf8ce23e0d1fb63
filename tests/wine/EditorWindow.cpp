/*
 * Opens the plug-in's editor in a plain popup window under the raw host and checks it. It checks
 * that the view exists, supports HWND, reports a fixed 860 by 660 size, attaches, paints many
 * distinct colours and detaches. After attaching, messages are pumped so the editor can paint, and
 * the window's screen area is copied into 32-bit pixels. Those pixels are counted for distinct
 * colours and written to a BMP snapshot. Every step reports through Checks, and a failure to
 * create the view or the window ends the check early.
 */
#include "EditorWindow.h"
#include "Checks.h"

#include <windows.h>

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

using namespace Steinberg;

namespace
{
// Must equal the size the view reports; it also sizes the host window and the captured area.
constexpr int editorWidth = 860;
constexpr int editorHeight = 660;

void pumpMessages (DWORD milliseconds)
{
    // Drains the whole message queue repeatedly until the time is up, so the editor's timers and
    // paints get dispatched.
    const auto end = GetTickCount() + milliseconds;
    while (GetTickCount() < end)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        // Keeps the loop from spinning at full speed between drains.
        Sleep (5);
    }
}

// The window's area as the screen shows it, top row first, 0x00RRGGBB.
std::vector<std::uint32_t> captureScreenArea (HWND window, int width, int height)
{
    POINT origin { 0, 0 };
    // The capture reads from the screen, not the window, so the client origin must be in screen
    // coordinates; anything covering the window would be captured too.
    ClientToScreen (window, &origin);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height asks for top-down rows, which gives the top-row-first order.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    std::vector<std::uint32_t> pixels (static_cast<std::size_t> (width * height));
    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);
    HBITMAP bitmap = CreateCompatibleBitmap (screen, width, height);
    auto previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    // The bitmap is deselected before GetDIBits, which requires that it not be selected into a
    // device context.
    SelectObject (memory, previous);
    GetDIBits (memory, bitmap, 0, static_cast<UINT> (height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return pixels;
}

bool writeBmp (const std::string& path, const std::vector<std::uint32_t>& pixels, int width, int height)
{
    BITMAPFILEHEADER file {};
    BITMAPINFOHEADER header {};
    header.biSize = sizeof (header);
    header.biWidth = width;
    // Negative again so the file keeps the same top-down row order as the pixels.
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const auto dataSize = static_cast<DWORD> (pixels.size() * sizeof (std::uint32_t));
    // The BMP file signature.
    file.bfType = 0x4D42;
    // With 32-bit BI_RGB there is no palette, so the pixel data starts right after the two
    // headers.
    file.bfOffBits = sizeof (file) + sizeof (header);
    file.bfSize = file.bfOffBits + dataSize;

    auto* out = std::fopen (path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite (&file, sizeof (file), 1, out) == 1
                      && std::fwrite (&header, sizeof (header), 1, out) == 1
                      && std::fwrite (pixels.data(), 1, dataSize, out) == dataSize;
    // A failing close counts as failure too, since buffered data may not have reached the file.
    return std::fclose (out) == 0 && written;
}

HWND createHostWindow()
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"QuorinRawHostWindow";
    windowClass.hbrBackground = static_cast<HBRUSH> (GetStockObject (BLACK_BRUSH));
    RegisterClassW (&windowClass);
    // WS_POPUP has no frame, so the client area is exactly the editor's size, placed at the screen
    // origin.
    return CreateWindowExW (0, windowClass.lpszClassName, L"Quorin FX", WS_POPUP | WS_VISIBLE,
                            0, 0, editorWidth, editorHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
}
} // namespace

void checkEditor (Checks& checks, Vst::IEditController& controller, const std::string& snapshotPath)
{
    // Takes ownership of the returned reference, so the view is released when this function
    // returns.
    auto view = owned (controller.createView (Vst::ViewType::kEditor));
    if (! checks.expect (view != nullptr, "editor view created"))
        return;
    checks.expect (view->isPlatformTypeSupported (kPlatformTypeHWND) == kResultTrue, "editor supports HWND");

    ViewRect size {};
    checks.expect (view->getSize (&size) == kResultOk && size.getWidth() == editorWidth && size.getHeight() == editorHeight,
                   "editor is " + std::to_string (editorWidth) + " by " + std::to_string (editorHeight)
                       + " (got " + std::to_string (size.getWidth()) + " by " + std::to_string (size.getHeight()) + ")");
    checks.expect (view->canResize() != kResultTrue, "editor has a fixed size");

    HWND window = createHostWindow();
    if (! checks.expect (window != nullptr, "host window created"))
        return;

    // Capture and removal happen only after a successful attach.
    if (checks.expect (view->attached (window, kPlatformTypeHWND) == kResultOk, "editor attached to the host window"))
    {
        // Long enough for the artwork to load and the display's timers to run.
        pumpMessages (1500);
        const auto pixels = captureScreenArea (window, editorWidth, editorHeight);
        const std::set<std::uint32_t> colours (pixels.begin(), pixels.end());
        // A painted background, knobs, text and the artwork give thousands of
        // colours; a blank or failed window a handful.
        checks.expect (colours.size() > 1000, "editor painted (" + std::to_string (colours.size()) + " colours)");
        checks.expect (writeBmp (snapshotPath, pixels, editorWidth, editorHeight), "editor snapshot written to " + snapshotPath);
        checks.expect (view->removed() == kResultOk, "editor removed");
    }
    // The window is destroyed only after the view has been removed from it; the short pump
    // delivers the messages that destruction posts.
    DestroyWindow (window);
    pumpMessages (100);
}
