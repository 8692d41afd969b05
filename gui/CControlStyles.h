// Style bits of the stock controls.
#pragma once

namespace VSTGUI {

// Sliders and meters: orientation; sliders: where the minimum lies.
enum CSliderStyle {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kLeft = 1 << 3,   // horizontal slider, minimum at the left
    kRight = 1 << 4,  // horizontal slider, minimum at the right
    kTop = 1 << 5,    // vertical slider, minimum at the top
    kBottom = 1 << 6, // vertical slider, minimum at the bottom
};

// Text displays and edits.
enum CParamDisplayStyle {
    kShadowText = 1 << 2,   // text drawn over a shadow copy one pixel down-right
    k3DIn = 1 << 3,         // sunken frame
    k3DOut = 1 << 4,        // raised frame
    kNoTextStyle = 1 << 11, // background only
    kNoDrawStyle = 1 << 12, // nothing at all
    kNoFrame = 1 << 14,     // no frame around a filled background
};

// On/off buttons: whether the redraw is asked for before or after the
// listener hears of the change.
enum COnOffButtonStyle {
    kPreListenerUpdate = 1 << 0,
    kPostListenerUpdate = 1 << 1,
};

} // namespace VSTGUI
