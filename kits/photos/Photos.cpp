/*
 * Finds the album folder and saves PNG files there; encodes RGBA pictures to PNG or JPEG in
 * memory, dropping alpha; and reads JPEG headers or decodes JPEG bytes to opaque RGBA. Each libpng
 * or libjpeg call sequence sets a jump point first, so that a library error lands on a cleanup
 * path returning false. Saving encodes first, writes and syncs a temp file, then links it under
 * the first free numbered name.
 */
#include "photos/Photos.h"

#include <png.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace kits {

namespace {

// An unset or empty HOME falls back to /tmp.
std::string HomeFolder() {
    char const* home = std::getenv("HOME");
    return home && *home ? home : "/tmp";
}

// The XDG_PICTURES_DIR line of ~/.config/user-dirs.dirs, with $HOME expanded.
std::string UserDirsPictures() {
    // An unset or empty XDG_CONFIG_HOME means $HOME/.config/user-dirs.dirs is read.
    char const* config = std::getenv("XDG_CONFIG_HOME");
    std::string path = (config && *config ? std::string(config) : HomeFolder() + "/.config") + "/user-dirs.dirs";
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::string const key = "XDG_PICTURES_DIR=\"";
        // Only a line that starts exactly with the key and its opening quote matches, and the
        // first such line wins; indented or commented lines are skipped.
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        if (!value.empty() && value.back() == '"') value.pop_back();
        // Only a leading $HOME is expanded: with HOME=/home/a, "$HOME/Bilder" gives
        // "/home/a/Bilder". A missing file or key gives an empty string.
        if (value.compare(0, 5, "$HOME") == 0) value = HomeFolder() + value.substr(5);
        return value;
    }
    return {};
}

// Creates every prefix that ends before a slash, then the whole path; for "/a/b" it tries "/a" and
// then "/a/b". Starting at 1 skips the empty prefix before a leading slash. Existing folders are
// accepted, and the final stat fails when the path is a file.
bool MakeFolders(std::string const& path) {
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string const part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies the first three bytes of each 4-byte pixel; the caller must have checked Valid first, or
// the copy runs past the pixels.
std::vector<unsigned char> RgbRows(RgbaImage const& image) {
    std::vector<unsigned char> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i) {
        std::memcpy(&rgb[i * 3], &image.pixels[i * 4], 3);
    }
    return rgb;
}

// The byte count must match exactly: a 2 x 3 picture needs 24 bytes.
bool Valid(RgbaImage const& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<size_t>(image.width) * image.height * 4;
}

// Appends to the vector passed as the io pointer; flushing has nothing to do for memory.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

// Retries after EINTR and continues after short writes; a zero-byte write counts as failure.
bool WriteAll(int fd, std::vector<unsigned char> const& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t const n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// An environment value wins over the user-dirs entry, which wins over ~/Pictures.
std::string AlbumFolder() {
    char const* env = std::getenv("XDG_PICTURES_DIR");
    std::string pictures = env && *env ? env : UserDirsPictures();
    if (pictures.empty()) pictures = HomeFolder() + "/Pictures";
    return pictures + "/Velmira";
}

// Writes 8-bit RGB, not interlaced; out is cleared before the jump point, so any failure leaves it
// empty.
bool EncodePNG(RgbaImage const& image, std::vector<unsigned char>& out) {
    if (!Valid(image)) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<unsigned char> const rgb = RgbRows(image);
    std::vector<png_const_bytep> rows(image.height);
    // The row pointers point into rgb, which must live until png_write_end.
    for (int y = 0; y < image.height; ++y) rows[y] = &rgb[static_cast<size_t>(y) * image.width * 3];
    out.clear();
    // libpng's default error handling jumps back here when no error function is given.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

namespace {
// mgr comes first, so the cinfo->err pointer can be cast back to the whole struct to reach the
// jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
// Replaces libjpeg's default exit, so that an error returns through the caller's setjmp.
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
}  // namespace

// jpeg_mem_dest allocates and grows the buffer; it is copied into out and freed, so out is
// untouched on failure.
bool EncodeJPEG(RgbaImage const& image, int quality, std::vector<unsigned char>& out) {
    if (!Valid(image)) return false;
    std::vector<unsigned char> const rgb = RgbRows(image);
    jpeg_compress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = JpegFail;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Out-of-range qualities are clamped: 150 becomes 100 and -5 becomes 0.
    jpeg_set_quality(&cinfo, quality < 0 ? 0 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // One scanline per call; rows lie width*3 bytes apart in rgb.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(cinfo.next_scanline) * image.width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

namespace {

// A quiet reader whose errors jump to error.jump; the caller sets the jump
// before the first libjpeg call that can fail.
void PrepareReader(jpeg_decompress_struct& cinfo, JpegError& error) {
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&error, 0, sizeof error);
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = JpegFail;
    // Warnings and errors print nothing; warnings are still counted in num_warnings.
    error.mgr.output_message = [](j_common_ptr) {};
}

// The decode proper, C-style: nothing with a destructor lives across the
// setjmp, so a damaged picture's longjmp skips no destructor, and the two
// plain buffers are freed on that path. *pixels (malloc'd RGBA) is set only
// on success.
bool DecodeJPEGPixels(unsigned char const* bytes, std::size_t size, unsigned char** pixels, int* width, int* height) {
    // Pictures larger than this are refused rather than allocated.
    constexpr JDIMENSION kMaxSide = kMaxDecodedSide;
    jpeg_decompress_struct cinfo;
    JpegError error;
    PrepareReader(cinfo, error);
    // volatile: changed after the setjmp and read on its error path.
    unsigned char* volatile image = nullptr;
    unsigned char* volatile row = nullptr;
    // Frees whichever of the two buffers was already allocated when libjpeg jumps here.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(image);
        std::free(row);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    // Zero sides and sides above the cap are refused before anything is allocated; a 5000 x 100
    // picture is rejected here.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || cinfo.image_width == 0 || cinfo.image_height == 0 ||
        cinfo.image_width > kMaxSide || cinfo.image_height > kMaxSide) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::size_t const w = cinfo.output_width;
    std::size_t const h = cinfo.output_height;
    // At the cap this is 4096 x 4096 x 4 = 67,108,864 bytes.
    image = static_cast<unsigned char*>(std::malloc(w * h * 4));
    row = static_cast<unsigned char*>(std::malloc(w * 3));
    // Three bytes a pixel are copied below, so any other component count is refused.
    if (!image || !row || cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        std::free(image);
        std::free(row);
        return false;
    }
    // Each scanline goes into row and is spread into RGBA with alpha 255.
    while (cinfo.output_scanline < cinfo.output_height) {
        std::size_t const y = cinfo.output_scanline;
        JSAMPROW r = row;
        jpeg_read_scanlines(&cinfo, &r, 1);
        unsigned char* dst = image + y * w * 4;
        for (std::size_t x = 0; x < w; ++x) {
            dst[x * 4 + 0] = row[x * 3 + 0];
            dst[x * 4 + 1] = row[x * 3 + 1];
            dst[x * 4 + 2] = row[x * 3 + 2];
            dst[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    // A cut-off or damaged stream only warns (the rest comes out grey): refused too.
    bool const whole = error.mgr.num_warnings == 0;
    jpeg_destroy_decompress(&cinfo);
    std::free(row);
    if (!whole) {
        std::free(image);
        return false;
    }
    *pixels = image;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

}  // namespace

// Reads only the header; width and height are written only when it returns true.
bool ReadJPEGSize(unsigned char const* bytes, std::size_t size, int& width, int& height) {
    if (!bytes || size == 0) return false;
    jpeg_decompress_struct cinfo;
    JpegError error;
    PrepareReader(cinfo, error);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    // libjpeg caps a side at 65500, so both fit an int.
    bool const found =
        jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && cinfo.image_width > 0 && cinfo.image_height > 0;
    if (found) {
        width = static_cast<int>(cinfo.image_width);
        height = static_cast<int>(cinfo.image_height);
    }
    jpeg_destroy_decompress(&cinfo);
    return found;
}

// Copies the malloc'd pixels into out (width x height x 4 bytes) and frees them; out changes only
// on success.
bool DecodeJPEG(unsigned char const* bytes, std::size_t size, RgbaImage& out) {
    if (!bytes || size == 0) return false;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    if (!DecodeJPEGPixels(bytes, size, &pixels, &width, &height)) return false;
    std::size_t const n = static_cast<std::size_t>(width) * height * 4;
    out.pixels.assign(pixels, pixels + n);
    out.width = width;
    out.height = height;
    std::free(pixels);
    return true;
}

bool SaveToAlbum(RgbaImage const& image, std::string* savedPath) {
    std::vector<unsigned char> bytes;
    // The image is encoded first, so an invalid picture touches no file.
    if (!EncodePNG(image, bytes)) return false;
    std::string const folder = AlbumFolder();
    if (!MakeFolders(folder)) return false;

    // The leading dot and the process id keep the temp name off the numbered names.
    std::string const temp = folder + "/.photo-" + std::to_string(getpid()) + ".tmp";
    // O_TRUNC empties a temp file left by an earlier run that had the same pid.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The data is synced before linking, so the numbered name never points at unwritten bytes; a
    // failing close also counts.
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // link() refuses an existing name, so an earlier photo is never overwritten.
    for (int n = 1; n < 100000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/Photo_%04d.png", n);
        std::string const target = folder + name;
        if (link(temp.c_str(), target.c_str()) == 0) {
            // Both names share the same data, so dropping the temp name leaves the photo whole.
            unlink(temp.c_str());
            if (savedPath) *savedPath = target;
            return true;
        }
        if (errno != EEXIST) break;
    }
    unlink(temp.c_str());
    return false;
}

}  // namespace kits
