// How the runner's top-level window is known: the class it registers and the product's title.
#pragma once

inline constexpr const wchar_t* kWindowClassName = L"TAVRIX_RUNNER_WINDOW";
inline constexpr const wchar_t* kWindowTitle = L"澜川知策";
