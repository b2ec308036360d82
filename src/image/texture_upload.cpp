/*
 * Creates texture records and uploads pictures to them; the two steps are linked only by the
 * texture binding, so nothing may bind another texture in between.
 */
#include "image/texture_upload.h"

#include "support/memory.h"

Texture* quobNewTexture(int width, int height, int flags)
{
    Texture* tex = (Texture*)quobMalloc(sizeof(Texture));
    *tex = Texture{0, 1.0f, 1.0f, 1.0f, width, height, flags};
    glGenTextures(1, &tex->name);
    glBindTexture(GL_TEXTURE_2D, tex->name);
    return tex;
}

void quobUploadRGBA(int width, int height, const unsigned char* rgba, int flags)
{
    // Under a mipmapping minification filter, GL treats a texture with level 0 alone as
    // incomplete.
    if (flags & QUOB_NOMIPMAP)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    else {
        quobExpectMipmaps();
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
}
