#pragma once
// The messages of the main window: what the window procedure handles, carried through our own
// queue (platform/MessageQueue.h). The numbers are the desktop's old message numbers, so the
// handlers read as they were written; they are our own constants all the same.
#include "core/Types.h"

namespace vosk {

enum WindowMessageId : u32 {
    kWmNull = 0x0000,
    kWmDestroy = 0x0002,
    kWmMove = 0x0003,
    kWmSize = 0x0005,
    kWmActivate = 0x0006,
    kWmPaint = 0x000F,
    kWmClose = 0x0010,
    kWmQuit = 0x0012,
    kWmEraseBackground = 0x0014,
    kWmActivateApp = 0x001C,
    kWmMouseActivate = 0x0021,
    kWmGetMinMaxInfo = 0x0024,
    kWmKeyDown = 0x0100,
    kWmKeyUp = 0x0101,
    // Typed text: wParam is one Unicode code point (the window system's text input).
    kWmChar = 0x0102,
    kWmSysKeyDown = 0x0104,
    kWmSysKeyUp = 0x0105,
    kWmCommand = 0x0111,
    kWmSysCommand = 0x0112,
    kWmTimer = 0x0113,
    kWmVScroll = 0x0115,
    kWmMouseMove = 0x0200,
    kWmLButtonDown = 0x0201,
    kWmLButtonUp = 0x0202,
    kWmLButtonDoubleClick = 0x0203,
    kWmRButtonDown = 0x0204,
    kWmRButtonUp = 0x0205,
    kWmMButtonDown = 0x0207,
    kWmMButtonUp = 0x0208,
    kWmMouseWheel = 0x020A,
    kWmSizing = 0x0214,
    // Messages of the program itself start here.
    kWmApp = 0x8000,
    // A second copy of the program asks this one to come forward.
    kWmRaiseRequest = 0x8001,
};

// wParam of kWmSize.
enum SizeKind : u64 { kSizeRestored = 0, kSizeMinimised = 1, kSizeMaximised = 2 };
// wParam of kWmSizing: the side or corner of the window's frame the user drags.
enum SizingEdge : u64 {
    kEdgeNone = 0,
    kEdgeLeft = 1,
    kEdgeRight = 2,
    kEdgeTop = 3,
    kEdgeTopLeft = 4,
    kEdgeTopRight = 5,
    kEdgeBottom = 6,
    kEdgeBottomLeft = 7,
    kEdgeBottomRight = 8,
};
// Low word of wParam of kWmActivate.
enum ActivateKind : u64 { kActivateInactive = 0, kActivateActive = 1, kActivateClick = 2 };
// wParam of kWmSysCommand.
enum SysCommand : u64 { kScScreenSave = 0xF140, kScMonitorPower = 0xF170 };
// wParam of kWmVScroll.
enum ScrollCode : u64 { kSbLineUp = 0, kSbLineDown = 1, kSbPageUp = 2, kSbPageDown = 3 };
// Hit-test code of kWmMouseActivate's lParam low word.
inline constexpr i64 kHitClient = 1;
// Answers of kWmMouseActivate.
inline constexpr i64 kMaActivate = 1;
inline constexpr i64 kMaActivateAndEat = 2;

struct WindowMessage {
    u32 message = kWmNull;
    u64 wParam = 0;
    i64 lParam = 0;
    // Modifier keys (platform/VirtualKeys.h KeyModifiers) held when the message was made.
    u32 modifiers = 0;
};

// Two signed 16-bit coordinates packed as mouse messages carry them.
inline i64 PackPoint(int x, int y) {
    return static_cast<i64>((static_cast<u32>(static_cast<u16>(y)) << 16) | static_cast<u16>(x));
}
inline int PointX(i64 packed) {
    return static_cast<i16>(static_cast<u16>(packed & 0xFFFF));
}
inline int PointY(i64 packed) {
    return static_cast<i16>(static_cast<u16>((packed >> 16) & 0xFFFF));
}
inline u32 LowWord(u64 value) {
    return static_cast<u32>(value & 0xFFFF);
}
inline int SignedHighWord(u64 value) {
    return static_cast<i16>(static_cast<u16>((value >> 16) & 0xFFFF));
}

}  // namespace vosk
