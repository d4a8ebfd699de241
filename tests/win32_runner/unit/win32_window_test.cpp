// The top-level window on its own: placement scaled by the monitor's DPI, and the child that
// follows the client area.
#include "check.h"
#include "fake_engine.h"
#include "win32_window.h"

TEST_CASE(OpenScalesOriginAndSizeByTheMonitorDpi)
{
    struct Row {
        UINT dpi;
        RECT expected; // left, top, width, height
    };
    // At 120 DPI the scale is 120 / 96 = 1.25: 1400 becomes 1750, 900 becomes 1125, and the origin
    // 10 gives 12.5, expected as 12 with the fraction dropped.
    const Row rows[] = {{96, {10, 10, 1400, 900}}, {120, {12, 12, 1750, 1125}}, {144, {15, 15, 2100, 1350}}};
    for (const Row& row : rows) {
        ResetFakeEngine();
        TheFakeEngine().monitorDpi = row.dpi;
        Win32Window window;
        REQUIRE(window.Open(L"test", {10, 10}, {1400, 900}));
        RECT frame;
        GetWindowRect(window.GetHandle(), &frame);
        CHECK_EQ(frame.left, row.expected.left);
        CHECK_EQ(frame.top, row.expected.top);
        // The row's `right` and `bottom` hold a width and a height, so the frame's edges are
        // subtracted before comparing.
        CHECK_EQ(frame.right - frame.left, row.expected.right);
        CHECK_EQ(frame.bottom - frame.top, row.expected.bottom);
    }
}

TEST_CASE(ContentFillsTheClientAreaAndFollowsItsSize)
{
    ResetFakeEngine();
    Win32Window window;
    REQUIRE(window.Open(L"test", {10, 10}, {800, 600}));
    // Created under the message-only parent at 10 by 10, so the parent and size checks below can
    // pass only if the window adopts and resizes it.
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    window.SetContent(child);
    CHECK(GetParent(child) == window.GetHandle());

    // 500 by 400 is the outer size, frame included, so the child is compared with the measured
    // client area and not with these numbers.
    SetWindowPos(window.GetHandle(), nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client, content;
    GetClientRect(window.GetHandle(), &client);
    GetClientRect(child, &content);
    CHECK_EQ(content.right, client.right);
    CHECK_EQ(content.bottom, client.bottom);
}
