/*
 * Prepares what both render modes share before any script runs: the image, the host context, the
 * memory cap and the script text, which the wrappers turn into a Lua function named script. The
 * host context borrows its pointers from the request, params included, so the request has to
 * outlive it. A failed allocation reaches the user as the result's message.
 */
#include "core/engine/RenderRequest.h"

#include "core/platform/Platform.h"

PixelBuffer AllocatePixelBuffer(int32_t width, int32_t height)
{
    PixelBuffer buffer;
    if (width < 0 || height < 0)
        return buffer;
    // The 32-bit product wraps, and comparing it with the 64-bit one exposes that: 65536 x 65536
    // gives 0 against 4294967296 and is refused.
    const uint64_t pixels = static_cast<uint64_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    const uint64_t bytes = pixels * 3;
    if (pixels != static_cast<uint64_t>(width) * static_cast<uint64_t>(height) || bytes > 0xFFFFFFFFull)
        return buffer;
    // Zeroed, so rows no call wrote (after an error) are black, not noise.
    buffer.data.reset(static_cast<unsigned char*>(std::calloc(bytes != 0 ? bytes : 1, 1)));
    // A size of zero still gets one byte, so non-null data means success even for an empty image.
    if (buffer.data)
    {
        buffer.width = width;
        buffer.height = height;
    }
    return buffer;
}

HostContext HostContextFor(const RenderRequest& request)
{
    HostContext context;
    context.images[0] = request.images[0];
    context.images[1] = request.images[1];
    context.tableKeys = request.tableKeys;
    context.tableValues = request.tableValues;
    context.tableSize = request.tableSize;
    context.outputWidth = request.width;
    context.outputHeight = request.height;
    context.cancel = request.cancel;
    context.params = request.params.get();
    return context;
}

bool AllocateResultPixels(const RenderRequest& request, RenderResult& result)
{
    result.pixels = AllocatePixelBuffer(request.width, request.height);
    if (result.pixels.data)
        return true;
    result.messageText = wxString::Format("The image of %d x %d pixels is too large to allocate.", request.width,
                                          request.height);
    return false;
}

bool IsWholeImageScript(const wxString& scriptText)
{
    return scriptText.find("SERIAL") != wxString::npos;
}

size_t DefaultMemoryLimit(bool wholeImage)
{
    uint64_t share = PhysicalMemoryBytes() / 4 * 3;
    if (share == 0)
        share = uint64_t(8) << 30;
    // With 16 GiB the share is 12 GiB, so each of the four bands may use 3 GiB.
    if (!wholeImage)
        share /= kRenderBands;
    if (share > SIZE_MAX)
        share = SIZE_MAX;
    return static_cast<size_t>(share);
}

size_t MemoryLimitFor(const RenderRequest& request, bool wholeImage)
{
    return request.memoryLimit != 0 ? request.memoryLimit : DefaultMemoryLimit(wholeImage);
}

wxString WrapPixelScript(const wxString& body)
{
    // The line break before "end" keeps a body that finishes in a "--" comment from swallowing it.
    return "function script(x,y,nx,ny,width,height,seqIndex,nt)\n" + body + "\nend\n";
}

wxString WrapWholeImageScript(const wxString& body)
{
    return "function script(width,height,seqIndex)\n"
           "r = {}\n"
           "g = {}\n"
           "b = {}\n"
           "for i = 1, height do\n"
           "r[i] = {}\n"
           "g[i] = {}\n"
           "b[i] = {}\n"
           "for j = 1, width do\n"
           "r[i][j] = 0\n"
           "g[i][j] = 0\n"
           "b[i][j] = 0\n"
           "end end\n"
           + body + "\nend\n";
}
