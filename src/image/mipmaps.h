// The engine's own mipmap chain: every level filtered from the one above with a
// 16-tap windowed-sinc kernel in linear light (colour channels decoded from
// gamma 2.0, alpha linear). Taps that fall outside the image count as zero, so
// border rows and columns come out a little darker or brighter than the inside.
#pragma once

// Uploads level 0 and every smaller level (W/2 x H/2 down to 1 x 1, a side of 1
// staying 1) to the 2-D texture currently bound. The RGBA buffer is reduced in
// place and ends holding the smallest level. Working memory comes from the
// scratch arena: a float plane of width x height and (width + 16) x (height + 16)
// floats of accumulation, released before returning.
void quobUploadFilteredMipmaps(int width, int height, unsigned char* rgba);
