/* Prints what a window shows now (or a rectangle of it: X Y WIDTH HEIGHT
   from its top left): its mean grey level (0-255), the share of its pixels
   that are white and a hash of all its pixels (which differs when any pixel
   does), as "MEAN WHITE HASH". */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 6) {
        fprintf(stderr, "usage: xsample WINDOW-ID [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display)
        return 1;
    Window window = (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes attributes, screen;
    int left, top;
    Window child;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XGetWindowAttributes(display, attributes.root, &screen) ||
        !XTranslateCoordinates(display, window, attributes.root, 0, 0, &left, &top, &child))
        return 1;
    /* Only the part on the screen can be read (a window larger than Xvfb's
       screen is cut at its edges). */
    int x0 = left < 0 ? -left : 0, y0 = top < 0 ? -top : 0;
    int width = (left + attributes.width > screen.width ? screen.width - left : attributes.width) - x0;
    int height = (top + attributes.height > screen.height ? screen.height - top : attributes.height) - y0;
    if (argc == 6) {
        /* The rectangle, within the part that can be read. */
        int rx = atoi(argv[2]), ry = atoi(argv[3]), rw = atoi(argv[4]), rh = atoi(argv[5]);
        int x1 = x0 + width < rx + rw ? x0 + width : rx + rw, y1 = y0 + height < ry + rh ? y0 + height : ry + rh;
        x0 = rx > x0 ? rx : x0;
        y0 = ry > y0 ? ry : y0;
        width = x1 - x0;
        height = y1 - y0;
    }
    if (width <= 0 || height <= 0)
        return 1;
    XImage* image = XGetImage(display, window, x0, y0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!image)
        return 1;
    double sum = 0;
    long white = 0, count = 0;
    unsigned long long hash = 14695981039346656037ull; /* FNV-1a over the pixels */
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++) {
            unsigned long p = XGetPixel(image, x, y);
            int r = (int)((p >> 16) & 255), g = (int)((p >> 8) & 255), b = (int)(p & 255);
            sum += (r + g + b) / 3.0;
            white += r > 240 && g > 240 && b > 240;
            count++;
            hash = (hash ^ (p & 0xffffff)) * 1099511628211ull;
        }
    printf("%.2f %.4f %016llx\n", sum / count, (double)white / count, hash);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
