// Calibration of the gain-reduction meters: (position, gain reduction in dB)
// pairs, dB falling, for CVuMeterAnalogComp::setTable and the scale that
// tools/artwork draws under the meters.
#pragma once

inline constexpr int kGainReductionTableCount = 28;

inline constexpr float kGainReductionTable[kGainReductionTableCount][2] = {
    {1.0f, 0.0f},    {0.96f, -0.5f},    {0.92f, -1.0f},    {0.89f, -1.5f},    {0.85f, -2.0f},
    {0.82f, -3.0f},  {0.78f, -4.0f},    {0.74f, -5.0f},    {0.65f, -7.0f},    {0.61f, -8.0f},
    {0.56f, -9.0f},  {0.51f, -10.0f},   {0.485f, -11.25f}, {0.457f, -12.5f},  {0.428f, -13.75f},
    {0.4f, -15.0f},  {0.352f, -16.25f}, {0.323f, -17.5f},  {0.295f, -18.75f}, {0.267f, -20.0f},
    {0.22f, -22.5f}, {0.2f, -25.0f},    {0.17f, -27.5f},   {0.14f, -30.0f},   {0.104f, -32.5f},
    {0.07f, -35.0f}, {0.038f, -37.5f},  {0.0f, -40.0f},
};
