// The measuring window's 300 x 300 constellation canvas, painted into a PNG file.
#pragma once

#include <string>

#include "measuring/constellation_capture.h"

namespace quadctl::link {

// Draws the mask (0 QPSK, 1 16QAM, 2 64QAM) and the decoded samples; false when the file
// cannot be written. Needs a QGuiApplication for the mask's label font.
bool WriteConstellationPng(const std::string& path, int mask,
                           const quadctl::ConstellationCapture& capture);

}  // namespace quadctl::link
