#pragma once
// The texture-size rule, free of GL so that it can be checked on its own.
// TextureLoader::FitTextureSize applies it with the context's largest texture
// size, and TextureLoader::UploadTexture hands the result to GL; both are
// defined in texture_upload.cpp.
#include <cstdint>

// 2 to the power floor(log2(n) + 0.5), for n > 0 (1 for n <= 0, at most 2^30).
int NearestPowerOfTwo(int n);

// The texture-size rule with the largest texture size given: each side becomes
// maxSize when it exceeds it, else its nearest power of two; with highQuality 0
// a target wider than 64 is halved in both directions.
void FitTextureSizeWithin(int width, int height, int maxSize, uint8_t highQuality,
                          int& targetWidth, int& targetHeight);
