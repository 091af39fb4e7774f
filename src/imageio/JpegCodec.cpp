/*
 * Decodes and encodes JPEG through libjpeg, turning the library's fatal errors into a plain false.
 * QuietErrors installs a handler that jumps back to the setjmp at the top of DecodeRows or
 * EncodeRows; their callers own the objects that need destroying, so the jump skips no destructor.
 * Both decoders meet in DecodeJpegFrom, which reads from the file when given one and from memory
 * otherwise. Encoded bytes pass through StreamDestination's buffer to the wx stream, and a failed
 * write is only remembered there until WriteJpeg looks at it.
 */
#include "imageio/ImageFiles.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

#include <csetjmp>
#include <memory>
#include <new>
#include <vector>

namespace
{

// manager has to stay the first member: libjpeg hands back a pointer to it, which FailJpeg casts
// to the whole struct.
struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

extern "C" void FailJpeg(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// libjpeg's warnings (a file cut short) would go to stderr.
extern "C" void IgnoreJpegMessage(j_common_ptr) {}

void QuietErrors(JpegError& error)
{
    jpeg_std_error(&error.manager);
    // Set after jpeg_std_error, which fills in the standard handlers and would overwrite these.
    error.manager.error_exit = FailJpeg;
    error.manager.output_message = IgnoreJpegMessage;
}

struct Decompressor
{
    jpeg_decompress_struct info{};
    bool created = false;
    ~Decompressor()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// CMYK as Adobe writes it (inverted), to RGB the way the toolkit did it.
unsigned char FromInk(unsigned char ink, unsigned char black)
{
    // The result comes out near ink * black / 255: ink 128 with black 200 gives level 55 + 99 =
    // 154, so 101.
    const int level = (255 - black) + black * (255 - ink) / 255;
    return static_cast<unsigned char>(level > 255 ? 0 : 255 - level);
}

// No object with a destructor lives in this frame: libjpeg's errors longjmp
// out of it.
bool DecodeRows(Decompressor& d, JpegError& error, const unsigned char* bytes, size_t size, std::FILE* file,
                RgbImage& image, std::vector<unsigned char>& row)
{
    if (setjmp(error.jump))
        return false;
    jpeg_create_decompress(&d.info);
    // Set only once creation has returned, so the destructor leaves alone a struct that was never
    // set up.
    d.created = true;
    if (file != nullptr)
        jpeg_stdio_src(&d.info, file);
    else
        jpeg_mem_src(&d.info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&d.info, TRUE);
    const bool cmyk = d.info.out_color_space == JCS_CMYK || d.info.out_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so those files are read as four inks a
    // pixel and converted below. The choice has to be made before jpeg_start_decompress.
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&d.info);
    image = RgbImage(static_cast<int32_t>(d.info.output_width), static_cast<int32_t>(d.info.output_height));
    if (!image.IsOk())
        return false;
    const size_t width = d.info.output_width;
    const size_t stride = width * (cmyk ? 4 : 3);
    try
    {
        row.resize(stride);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    unsigned char* out = image.GetWritableData();
    while (d.info.output_scanline < d.info.output_height)
    {
        JSAMPROW target = cmyk ? row.data() : out + static_cast<size_t>(d.info.output_scanline) * width * 3;
        // Taken before the read, which moves output_scanline on.
        const size_t y = d.info.output_scanline;
        if (jpeg_read_scanlines(&d.info, &target, 1) != 1)
            return false;
        if (!cmyk)
            continue;
        unsigned char* pixel = out + y * width * 3;
        for (size_t x = 0; x < width; ++x)
        {
            const unsigned char* ink = row.data() + x * 4;
            pixel[x * 3] = FromInk(ink[0], ink[3]);
            pixel[x * 3 + 1] = FromInk(ink[1], ink[3]);
            pixel[x * 3 + 2] = FromInk(ink[2], ink[3]);
        }
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

struct Compressor
{
    jpeg_compress_struct info{};
    bool created = false;
    ~Compressor()
    {
        if (created)
            jpeg_destroy_compress(&info);
    }
};

constexpr size_t kJpegBufferBytes = 4096;

struct StreamDestination
{
    jpeg_destination_mgr manager;
    wxOutputStream* out;
    JOCTET buffer[kJpegBufferBytes];
    bool failed = false;
};

extern "C" void StartDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<StreamDestination*>(info->dest);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = kJpegBufferBytes;
}

// libjpeg calls this when the buffer is full, so the whole of it is written without looking at
// free_in_buffer. A failed write still returns TRUE, as FALSE would ask libjpeg to suspend;
// compression runs on and the flag carries the failure.
extern "C" boolean FlushDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<StreamDestination*>(info->dest);
    if (!dest->out->WriteAll(dest->buffer, kJpegBufferBytes))
        dest->failed = true;
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = kJpegBufferBytes;
    return TRUE;
}

extern "C" void EndDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<StreamDestination*>(info->dest);
    // The last buffer may be part full: with 4000 bytes free, 96 are left to write.
    const size_t used = kJpegBufferBytes - dest->manager.free_in_buffer;
    if (used > 0 && !dest->out->WriteAll(dest->buffer, used))
        dest->failed = true;
}

bool EncodeRows(Compressor& c, JpegError& error, StreamDestination& dest, const RgbImage& image, int quality)
{
    if (setjmp(error.jump))
        return false;
    jpeg_create_compress(&c.info);
    c.created = true;
    dest.manager.init_destination = StartDestination;
    dest.manager.empty_output_buffer = FlushDestination;
    dest.manager.term_destination = EndDestination;
    c.info.dest = &dest.manager;
    c.info.image_width = static_cast<JDIMENSION>(image.GetWidth());
    c.info.image_height = static_cast<JDIMENSION>(image.GetHeight());
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    // Chooses its settings from in_color_space, so that has to be set first, and any quality given
    // is applied on top.
    jpeg_set_defaults(&c.info);
    if (quality > 0)
        jpeg_set_quality(&c.info, quality, TRUE);
    jpeg_start_compress(&c.info, TRUE);
    const size_t stride = static_cast<size_t>(image.GetWidth()) * 3;
    while (c.info.next_scanline < c.info.image_height)
    {
        // libjpeg only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPROW>(image.GetData() + stride * c.info.next_scanline);
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    // Ends by calling EndDestination, so dest.failed is final only after this.
    jpeg_finish_compress(&c.info);
    return true;
}

RgbImage DecodeJpegFrom(const unsigned char* bytes, size_t size, std::FILE* file)
{
    JpegError error;
    QuietErrors(error);
    // Declared after error, so it is destroyed first, while the error manager it points to still
    // exists.
    Decompressor d;
    d.info.err = &error.manager;
    RgbImage image;
    std::vector<unsigned char> row;
    // A failure midway can leave image partly filled, so an empty one is returned instead.
    if (!DecodeRows(d, error, bytes, size, file, image, row))
        return RgbImage();
    return image;
}

}  // namespace

RgbImage DecodeJpeg(const unsigned char* bytes, size_t size)
{
    return DecodeJpegFrom(bytes, size, nullptr);
}

RgbImage DecodeJpegFile(std::FILE* file)
{
    return DecodeJpegFrom(nullptr, 0, file);
}

bool WriteJpeg(wxOutputStream& out, const RgbImage& image, int quality)
{
    if (!image.IsOk())
        return false;
    JpegError error;
    QuietErrors(error);
    Compressor c;
    c.info.err = &error.manager;
    auto dest = std::make_unique<StreamDestination>();
    dest->out = &out;
    return EncodeRows(c, error, *dest, image, quality) && !dest->failed && out.IsOk();
}
