// The content families. Each writes its files into the output folder and returns
// false after reporting a failure on stderr.
#pragma once
#include <string>

// trund001..035.jpg, gump_1.jpg, gump_2.jpg, gump_4.jpg
bool makeLandscapePictures(const std::string& dir);
// envi.jpg, pallo.jpg, pallo2.jpg
bool makeSprites(const std::string& dir);
// transmission.jpg, thumb.jpg, creds2.jpg
bool makeOverlays(const std::string& dir);
// ruvezoze2_c/_a.jpg, creds_c/_a.jpg, we-are-back_c/_a.jpg
bool makeTitles(const std::string& dir);
// fingerlo.obj
bool makeFinger(const std::string& dir);
// thinker1.obj
bool makeThinker(const std::string& dir);
