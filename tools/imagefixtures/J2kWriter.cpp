/*
 * Writes JPEG-2000 files through OpenJPEG from callbacks that supply the samples. The RGB form
 * wraps its pixel function in three component callbacks and passes them to the general form, which
 * fills an image and runs the encoder.
 */
#include "tools/imagefixtures/J2kWriter.h"

#include <cstring>

namespace fixtures {

bool WriteJ2k(const std::string& path, OPJ_CODEC_FORMAT format, int width, int height,
              const std::function<uint32_t(int x, int y)>& pixel)
{
    std::vector<J2kComponent> components(3);
    // Shifts of 16, 8 and 0 pick red, green and blue in turn. The pixel function is held by
    // reference, which is enough because the callbacks are used only before this call returns.
    for (int k = 0; k < 3; ++k)
        components[size_t(k)].sample = [&pixel, k](unsigned x, unsigned y) {
            return int(pixel(int(x), int(y)) >> (16 - 8 * k) & 0xFF);
        };
    return WriteJ2kComponents(path, format, unsigned(width), unsigned(height), components);
}

bool WriteJ2kComponents(const std::string& path, OPJ_CODEC_FORMAT format, unsigned width, unsigned height,
                        const std::vector<J2kComponent>& components)
{
    std::vector<opj_image_cmptparm_t> parms(components.size());
    for (size_t k = 0; k < components.size(); ++k) {
        std::memset(&parms[k], 0, sizeof parms[k]);
        parms[k].dx = components[k].dx;
        parms[k].dy = components[k].dy;
        // Rounded up so that the last partial step keeps a sample: width 5 at a step of 2 gives 3.
        // The steps must not be zero.
        parms[k].w = (width + components[k].dx - 1) / components[k].dx;
        parms[k].h = (height + components[k].dy - 1) / components[k].dy;
        parms[k].prec = components[k].prec;
        parms[k].sgnd = components[k].sgnd;
    }
    opj_image_t* image = opj_image_create(OPJ_UINT32(components.size()), parms.data(),
                                          components.size() < 3 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!image)
        return false;
    // The image area is set in full-size pixels, apart from the components' own grids.
    image->x1 = width;
    image->y1 = height;
    for (size_t k = 0; k < components.size(); ++k)
        for (unsigned y = 0; y < parms[k].h; ++y)
            for (unsigned x = 0; x < parms[k].w; ++x)
                image->comps[k].data[y * parms[k].w + x] = components[k].sample(x, y);
    opj_cparameters_t params;
    // The defaults fill the whole structure, so they must come before the settings below.
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0; // lossless
    params.cp_disto_alloc = 1;
    // One resolution means no wavelet decomposition.
    params.numresolution = 1;
    params.irreversible = 0;
    params.tcp_mct = 0;
    opj_codec_t* codec = opj_create_compress(format);
    opj_stream_t* stream = nullptr;
    // The steps depend on this order, and the first failure skips the rest. The stream may then
    // still be null, hence the test before it is destroyed; codec and image are released either
    // way.
    bool ok = opj_setup_encoder(codec, &params, image) &&
              (stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE)) &&
              opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
    if (stream)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok;
}

} // namespace fixtures
