// Writes a short Ogg Vorbis tone for the sound tests:
//   make_ogg_fixture OUT.ogg CHANNELS RATE FRAMES [QUALITY]
// The left channel plays 440 Hz, the right one 660 Hz, at half volume, at the
// given VBR quality (0 when left out). The output depends only on the
// arguments (fixed stream serial number).
#include "tools/oggfixture/OggToneEncoder.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        fprintf(stderr, "usage: %s OUT.ogg CHANNELS RATE FRAMES [QUALITY]\n", argv[0]);
        return 2;
    }
    int channels = atoi(argv[2]);
    long rate = atol(argv[3]);
    long frames = atol(argv[4]);
    float quality = argc == 6 ? float(atof(argv[5])) : 0.0f;
    if (channels < 1 || channels > 2 || rate < 8000 || frames < 1 || !(quality >= -0.1f && quality <= 1.0f)) {
        fprintf(stderr, "bad arguments\n");
        return 2;
    }
    std::string ogg = EncodeOggTone(channels, rate, frames, quality);
    if (ogg.empty()) {
        fprintf(stderr, "the encoder refuses %d channels at %ld Hz\n", channels, rate);
        return 1;
    }
    FILE* out = fopen(argv[1], "wb");
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    bool ok = fwrite(ogg.data(), 1, ogg.size(), out) == ogg.size();
    if (fclose(out) != 0 || !ok) {
        fprintf(stderr, "writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
