#pragma once
// A picture compiled into the program as screen-ready pixels (written by the
// build from the PNG files in data/).

namespace design {

struct EmbeddedPicture
{
    const char *name; // the PNG file's name: "zok.png"
    int width;
    int height;
    bool alpha; // premultiplied ARGB; otherwise 32-bit RGB
    const unsigned int *pixels;
};

} // namespace design
