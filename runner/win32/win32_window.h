// The runner's top-level Win32 window: registers its class, opens at a DPI-scaled size, follows the
// system's light or dark app theme in its frame and keeps one child filling its client area.
// Subclasses add the content; the entry point owns the object.
#pragma once

#include <windows.h>

#include <string>

class Win32Window {
public:
    struct Point {
        unsigned x;
        unsigned y;
    };
    struct Size {
        unsigned width;
        unsigned height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window, hidden; origin and size are in logical pixels (96 DPI).
    bool Open(const std::wstring& title, const Point& origin, const Size& size);
    void Close();
    // Shows the window in its normal state; true when it was visible before.
    bool Reveal();
    void SetContent(HWND content);
    RECT ClientArea();
    void QuitWhenClosed(bool quitWhenClosed) { quitOnClose_ = quitWhenClosed; }
    HWND GetHandle() const { return window_; }

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    // Called once the window exists; false makes Open fail.
    virtual bool OnCreate();
    // Called first whenever the window is closed or the object destroyed.
    virtual void OnTeardown();

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static void ApplyFrameTheme(HWND window);

    bool quitOnClose_ = false;
    HWND window_ = nullptr;
    HWND child_ = nullptr;
};
