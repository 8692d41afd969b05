// trisect_factorybank [OUTPUT]
// Writes the factory bank as the plug-in builds it in: the 1440-byte bank
// chunk (ten programs of 20 big-endian normalized floats and a 64-byte name)
// as 2880 upper-case hexadecimal digits and a newline. Without OUTPUT the
// text goes to standard output.
#include "plugin/APTrisectPlugIn.h"
#include "vst/CopyText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One program takes 20 * 4 + 64 = 144 bytes, ten of them 1440. Both tables below are sized by
// these constants, so a surplus entry fails to compile, while a lacking one would leave a null
// pointer for the loops in main to read.
constexpr int kPrograms = APTrisectPlugIn::kNumPrograms;
constexpr int kValues = kNumControlsVST;
constexpr int kNameBytes = CPluginBasis::kProgramNameBytes;

// The order is the program number: kNames[p] goes with column p of kValuesText.
const char* const kNames[kPrograms] = {
    "Default",   "Presence",       "Film mastering",  "Music mastering", "Vocal",
    "Telephone", "Upward comp +6", "Upward comp + 8", "Bass comp",       "Basic",
};

// Normalized values, one row per parameter, one column per program; each the
// float the decimal reads back to.
const char* const kValuesText[kValues][kPrograms] = {
    {"0", "0", "0", "0", "0", "1", "0", "0", "0", "0"},
    {"0.33333334", "0.33333334", "0.33333334", "0.33333334", "0.33333334", "0.33333334", "0.33333334",
     "0.33333334", "0.33333334", "0.33333334"},
    {"1", "1", "1", "1", "1", "0.5", "0.5", "1", "1", "1"},
    {"0.33333334", "0.27536082", "0.24333668", "0.314775", "0.2802875", "0.33333334", "0.33333334",
     "0.33333334", "0.33333334", "0.33333334"},
    {"0.5833334", "0.63748085", "0.67935914", "0.67935914", "0.67935914", "0.6103834", "0.5833334",
     "0.5833334", "0.5833334", "0.5833334"},
    {"0.66666675", "0.66666675", "0.6316167", "0.6316167", "0.14851667", "0.66666675", "0.45040005",
     "0.66666675", "0.36838338", "0.66666675"},
    {"0", "0.14285715", "0.18571429", "0.18571429", "0.06257143", "0", "0.028571436", "0.08842859",
     "0.16657145", "0.13757144"},
    {"0.090909086", "0.037474748", "0.2349495", "0.2349495", "0.08747475", "0.090909086", "0.14616162",
     "0.15878788", "0.022222225", "0.090909086"},
    {"0.18367347", "0.26133266", "0.18367347", "0.18367347", "0.30173877", "0.18367347", "0.18367347",
     "0.18367347", "0.8225531", "0.19677755"},
    {"0.33333334", "0.47222224", "0.4", "0.48883337", "0.4166667", "0.33333334", "0.50000006", "0.5555556",
     "0.67844445", "0.36111113"},
    {"0.66666675", "0.66666675", "0.5828834", "0.6385334", "0.7017167", "0.66666675", "0.66666675",
     "0.65341675", "1.0000001", "0.66666675"},
    {"0", "0.5714286", "0.18571429", "0.22285718", "0.20414288", "0", "0.028571436", "0.07471429",
     "0.12700002", "0.079285726"},
    {"0.090909086", "0.08323232", "0.35969698", "0.33868688", "0.0649495", "0.090909086", "0.14323233",
     "0.108686864", "0.1919192", "0.090909086"},
    {"0.18367347", "0.2714837", "0.18367347", "0.18367347", "0.24359998", "0.18367347", "0.18367347",
     "0.18367347", "0.07142857", "0.1365551"},
    {"0.33333334", "0.47222224", "0.40555558", "0.4166667", "0.47222224", "0.4105278", "0.50000006",
     "0.5555556", "0.36111113", "0.36111113"},
    {"0.66666675", "0.66666675", "0.58796674", "0.6146834", "0.19373335", "0.66666675", "0.6176334",
     "0.6385334", "1.0000001", "0.66666675"},
    {"0", "0.2857143", "0.18571429", "0.2824286", "0.13214287", "0", "0.028571436", "0.05871429",
     "0.06528572", "0.18228573"},
    {"0.090909086", "0.14323233", "0.33333334", "0.26909092", "0.18383838", "0.090909086", "0.18858586",
     "0.16252527", "0.18858586", "0.090909086"},
    {"0.18367347", "0.3156898", "0.18367347", "0.18367347", "0.23253265", "0.18367347", "0.18367347",
     "0.18367347", "0.07142857", "0.17272857"},
    {"0.33333334", "0.38888893", "0.3578889", "0.4166667", "0.4166667", "0.33333334", "0.50000006",
     "0.5555556", "0.36111113", "0.36111113"},
};

// Adds two digits, the high half first, so 0xB3 becomes "B3". The masks keep both indexes within 0
// to 15 whatever the higher bits of byte hold.
void appendByte(std::string& out, unsigned byte)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(byte >> 4) & 0xF];
    out += kDigits[byte & 0xF];
}

} // namespace

int main(int argc, char** argv)
{
    std::string text;
    // The table has a row per parameter but the chunk runs program by program, so the program is
    // the outer loop and picks the column.
    for (int p = 0; p < kPrograms; ++p) {
        for (int i = 0; i < kValues; ++i) {
            char* end = nullptr;
            // main sets no locale, so strtof works in the C locale and takes the point as the
            // decimal sign.
            const float v = std::strtof(kValuesText[i][p], &end); // correctly rounded
            std::uint32_t bits;
            // Copying the bytes gives the float's bit pattern; the shifts then put the high byte
            // first whatever the host's byte order. 0.33333334 is 0x3EAAAAAB and comes out as
            // 3EAAAAAB, 1 as 3F800000.
            std::memcpy(&bits, &v, 4);
            for (int shift = 24; shift >= 0; shift -= 8)
                appendByte(text, (bits >> shift) & 0xFF);
        }
        // Zeroed first, so bytes that copyText leaves alone come out as 00. The loop below writes
        // the whole field, not just the text.
        char name[kNameBytes] = {};
        vst::copyText(name, kNames[p]);
        for (char c : name)
            appendByte(text, static_cast<unsigned char>(c));
    }
    text += '\n';

    // Binary mode keeps the newline a single byte on platforms that translate line ends in text
    // files.
    FILE* out = argc > 1 ? std::fopen(argv[1], "wb") : stdout;
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    // fputs stops at a zero byte, which the text cannot hold: zero bytes of the bank are in it as
    // the digits 00.
    std::fputs(text.c_str(), out);
    if (out != stdout)
        std::fclose(out);
    return 0;
}
