#pragma once
// Settings of the Linux picture decoder beyond the shared seam.

// Pictures with more pixels than this are refused before decoding: 32
// megapixels (128 MB decoded) covers any photograph worth a background. The
// fuzzing build lowers it to 65536, which reaches every path, to keep each
// run quick.
#ifdef ORINTHAL_FUZZING_PICTURE_LIMIT
constexpr unsigned long long kMaxPicturePixels = 1ull << 16;
#else
constexpr unsigned long long kMaxPicturePixels = 1ull << 25;
#endif
