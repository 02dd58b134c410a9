#pragma once
// A touchable rectangle with exclusive edges that remembers its last answer.

class TouchArea {
public:
    TouchArea(int tag, unsigned short x, unsigned short y, unsigned short width, unsigned short height)
        : x(x), y(y), width(width), height(height), touched(false), tag(tag) {}

    void setArea(unsigned short left, unsigned short top, unsigned short w, unsigned short h) {
        x = left;
        y = top;
        width = w;
        height = h;
    }
    // A position outside the 16-bit range held at its nearer end, so it can't wrap inside.
    static unsigned short clamp(int v) {
        return static_cast<unsigned short>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
    }
    // All four edges are outside.
    bool isIn(unsigned short px, unsigned short py) {
        touched = px > x && px < x + width && py > y && py < y + height;
        return touched;
    }

    unsigned short x, y, width, height;
    bool touched;
    int tag;
};
