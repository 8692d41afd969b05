// PNG bitmaps from resources and from bytes: decoding, alpha, drawing, failures.
#include "GuiTestSupport.h"

#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace VSTGUI;
using guitest::describe;
using guitest::near;

namespace {

// Resources of this test: PNG 1001 is rgba4x2.png, PNG 1002 a text file.
//   row 0: red, green at alpha 128, blue at alpha 0, magenta
//   row 1: white, black at alpha 64, (10, 20, 30), (200, 100, 50) at alpha 200
constexpr int kGoodId = 1001;
constexpr int kTextId = 1002;
// An id for which the lookup itself must fail, so the "Resource Not Found" message can be told
// apart from a resource that is found but does not decode.
constexpr int kMissingId = 4242;

// Collects the platform's message boxes while it lives, so a test can check the reports. The hook
// holds this object's address, which is why copying is forbidden. The destructor clears the hook
// instead of restoring an earlier one, so only one instance should be alive at a time.
struct Messages {
    Messages() { platform::setMessageBoxHook(&Messages::record, this); }
    ~Messages() { platform::setMessageBoxHook(nullptr); }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;
    // Static because the hook is a plain function plus a user pointer; self is the instance that
    // registered it. Caption and text are joined as "caption: text", the form in which the failure
    // test searches for "Bitmap: ".
    static void record(const char* caption, const char* text, void* self)
    {
        static_cast<Messages*>(self)->seen.push_back(std::string(caption) + ": " + text);
    }
    std::vector<std::string> seen;
};

// Runs one drawing call on a fresh 8 x 4 white image, so nothing from an earlier call shows
// through. The image is larger than the 4 x 2 test bitmap, which leaves white pixels around it to
// prove that nothing else was painted. The callback is a plain function pointer, so the lambdas
// passed here cannot capture.
PixelImage drawOnWhite(CBitmap& bitmap, void (*how)(CBitmap&, CDrawContext&))
{
    COffscreenContext context(nullptr, 8, 4, kWhiteCColor);
    how(bitmap, context);
    return context.getImage();
}

TEST(Bitmap, LoadsThePngResourceWithItsSize)
{
    // Has to exist before the bitmap is constructed, or a message raised by the constructor would
    // be missed.
    Messages messages;
    auto* bitmap = new CBitmap(kGoodId);
    // The size comes from the header, before any pixel is decoded.
    EXPECT_EQ(bitmap->getWidth(), 4);
    EXPECT_EQ(bitmap->getHeight(), 2);
    EXPECT_TRUE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getResourceDescription().id, kGoodId);
    EXPECT_TRUE(messages.seen.empty());
    bitmap->forget();
}

TEST(Bitmap, DrawBlendsByAlphaUnlessAlphaIsOff)
{
    CBitmap bitmap(kGoodId);
    const PixelImage blended =
        drawOnWhite(bitmap, [](CBitmap& b, CDrawContext& c) { b.draw(&c, CRect(0, 0, 4, 2)); });
    EXPECT_EQ(blended.pixel(0, 0), kRedCColor);
    // Green at alpha 128 over white: red and blue are 255 * 127 / 255 = 127, while green stays
    // 255.
    EXPECT_TRUE(near(blended.pixel(1, 0), CColor{127, 255, 127, 255})) << describe(blended.pixel(1, 0));
    EXPECT_EQ(blended.pixel(2, 0), kWhiteCColor) << "alpha 0 leaves the background";
    // Black at alpha 64 adds nothing and lets 191 / 255 of the white through, hence 191 in each
    // channel.
    EXPECT_TRUE(near(blended.pixel(1, 1), CColor{191, 191, 191, 255})) << describe(blended.pixel(1, 1));
    // At alpha 200 the white contributes 55 to each channel: 200 * 200 / 255 + 55 = 212, 100 * 200
    // / 255 + 55 = 133 and 50 * 200 / 255 + 55 = 94.
    EXPECT_TRUE(near(blended.pixel(3, 1), CColor{212, 133, 94, 255})) << describe(blended.pixel(3, 1));

    // The same bitmap was already drawn with alpha, so this also checks that the switch takes
    // effect after the first use.
    bitmap.setNoAlpha(true);
    const PixelImage opaque =
        drawOnWhite(bitmap, [](CBitmap& b, CDrawContext& c) { b.draw(&c, CRect(0, 0, 4, 2)); });
    EXPECT_TRUE(near(opaque.pixel(1, 0), kGreenCColor)) << describe(opaque.pixel(1, 0));
    EXPECT_TRUE(near(opaque.pixel(3, 1), CColor{200, 100, 50, 255})) << describe(opaque.pixel(3, 1));
    EXPECT_EQ(opaque.pixel(2, 0), kBlackCColor) << "colour of a fully transparent pixel is lost";
}

TEST(Bitmap, DrawTransparentLeavesOutTheKeyColour)
{
    CBitmap bitmap(kGoodId);
    PixelImage image =
        drawOnWhite(bitmap, [](CBitmap& b, CDrawContext& c) { b.drawTransparent(&c, CRect(0, 0, 4, 2)); });
    EXPECT_EQ(image.pixel(3, 0), kWhiteCColor) << "magenta is the default key";
    EXPECT_EQ(image.pixel(0, 0), kRedCColor);

    // Setting a key replaces the default one: red now drops out and magenta, skipped above, is
    // painted again.
    bitmap.setTransparentColor(kRedCColor);
    image =
        drawOnWhite(bitmap, [](CBitmap& b, CDrawContext& c) { b.drawTransparent(&c, CRect(0, 0, 4, 2)); });
    EXPECT_EQ(image.pixel(0, 0), kWhiteCColor);
    EXPECT_EQ(image.pixel(3, 0), kMagentaCColor);
}

TEST(Bitmap, AlphaBlendFadesTheWholeBitmap)
{
    CBitmap bitmap(kGoodId);
    const PixelImage image = drawOnWhite(bitmap, [](CBitmap& b, CDrawContext& c) {
        b.drawAlphaBlend(&c, CRect(0, 0, 4, 2), CPoint(0, 0), 128);
    });
    // Opaque red faded with 128 keeps red at 255, and the other channels get 255 * 127 / 255 = 127
    // from the white.
    EXPECT_TRUE(near(image.pixel(0, 0), CColor{255, 127, 127, 255})) << describe(image.pixel(0, 0));
    // The source pixel is (10, 20, 30). Half of it is about (5, 10, 15), and the white adds 127 to
    // each channel, giving (132, 137, 142).
    EXPECT_TRUE(near(image.pixel(2, 1), CColor{132, 137, 142, 255})) << describe(image.pixel(2, 1));
}

TEST(Bitmap, OffsetPicksTheSourceAndTheRestStaysUntouched)
{
    // The offset names the source pixel that lands on the rectangle's top left corner. With
    // rectangle (1, 1) and offset (2, 1), image pixel (x, y) shows source (x + 1, y): (1, 1) takes
    // (2, 1), (2, 1) takes (3, 1), and (3, 1) would need column 4, which a bitmap 4 wide does not
    // have.
    CBitmap bitmap(kGoodId);
    const PixelImage image =
        drawOnWhite(bitmap, [](CBitmap& b, CDrawContext& c) { b.draw(&c, CRect(1, 1, 8, 4), CPoint(2, 1)); });
    EXPECT_EQ(image.pixel(1, 1), (CColor{10, 20, 30, 255}));
    EXPECT_TRUE(near(image.pixel(2, 1), CColor{212, 133, 94, 255}));
    EXPECT_EQ(image.pixel(3, 1), kWhiteCColor) << "beyond the bitmap's right edge";
    EXPECT_EQ(image.pixel(1, 2), kWhiteCColor) << "beyond the bitmap's bottom edge";
    EXPECT_EQ(image.pixel(0, 0), kWhiteCColor);
}

// A bad signature or header is reported at construction; a good header with
// bad data once, at the first use, which finds that out.
TEST(Bitmap, FailuresGiveAnEmptyBitmapAndAMessage)
{
    const platform::ResourceData good = platform::loadResource("PNG", kGoodId);
    ASSERT_TRUE(good);
    // A copy of the resource's bytes, since the cases below cut them short or start from altered
    // versions of them.
    const std::vector<unsigned char> bytes(good.data, good.data + good.size);
    std::vector<unsigned char> hugeHeader(bytes);
    // Offset 16 is the first, most significant byte of the width: 8 bytes of signature, then 4 of
    // chunk length and 4 of chunk type come before it.
    hugeHeader[16] = 0x7f; // width 0x7f000004 in IHDR (the CRC no longer matches either)
    std::vector<unsigned char> badData(bytes);
    // Held as a string only so that find can look for the four letters of the chunk type.
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t idat = text.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The type takes 4 bytes and the zlib header 2, so idat + 6 is the first byte of compressed
    // data. XOR with a non-zero value always changes the byte, and the header before it stays
    // intact.
    badData[idat + 6] ^= 0x5a; // inside the compressed pixels

    struct Case {
        const char* name;
        std::function<CBitmap*()> make;
        const char* messagePart;
        bool atFirstUse; // the header is intact: 4 x 2 and no message until drawn
    };
    // The signature (8 bytes) and the whole IHDR chunk (25) end at byte 33. Cutting at 30
    // therefore breaks the header and fails at construction, while cutting at 40 leaves it whole
    // and fails only at decoding. The capturing lambdas refer to the local vectors, which must
    // outlive the loop.
    const Case cases[] = {
        {"missing resource", [] { return new CBitmap(kMissingId); }, "Resource Not Found", false},
        {"text, not a PNG", [] { return new CBitmap(kTextId); }, "PNG 1002 could not be decoded", false},
        {"truncated header", [&] { return new CBitmap(bytes.data(), 30); }, "could not be decoded", false},
        {"truncated", [&] { return new CBitmap(bytes.data(), 40); }, "could not be decoded", true},
        {"corrupt pixels", [&] { return new CBitmap(badData.data(), badData.size()); },
         "PNG data could not be decoded", true},
        {"absurd size", [&] { return new CBitmap(hugeHeader.data(), hugeHeader.size()); },
         "could not be decoded", false},
        {"no bytes", [] { return new CBitmap(nullptr, 0); }, "could not be decoded", false},
    };
    for (const Case& c : cases) {
        // A new collector for each case, created before the bitmap, so the count of one message
        // below covers that case alone.
        Messages messages;
        CBitmap* bitmap = c.make();
        if (c.atFirstUse) {
            // The streamed front() is evaluated only when the expectation fails, and then the list
            // is not empty.
            EXPECT_TRUE(messages.seen.empty()) << c.name << ": " << messages.seen.front();
            EXPECT_EQ(bitmap->getWidth(), 4) << c.name;
            EXPECT_EQ(bitmap->getHeight(), 2) << c.name;
        }
        // Drawing a broken bitmap is harmless and paints nothing.
        COffscreenContext context(nullptr, 4, 4, kWhiteCColor);
        // The first draw triggers the decoding. The two that follow must find the bitmap already
        // marked as failed and stay silent, otherwise the message count would exceed one.
        bitmap->draw(&context, CRect(0, 0, 4, 4));
        bitmap->drawTransparent(&context, CRect(0, 0, 4, 4));
        bitmap->drawAlphaBlend(&context, CRect(0, 0, 4, 4));
        EXPECT_EQ(context.getImage().countPixelsUnlike(kWhiteCColor), 0) << c.name;
        // Asked only after drawing, because a bitmap with an intact header reports 4 x 2 until
        // decoding fails, and then drops to 0 x 0.
        EXPECT_FALSE(bitmap->isLoaded()) << c.name;
        EXPECT_EQ(bitmap->getWidth(), 0) << c.name;
        EXPECT_EQ(bitmap->getHeight(), 0) << c.name;
        // An ASSERT, since the next checks index the first message.
        ASSERT_EQ(messages.seen.size(), 1u) << c.name << ": one message, at construction or first use";
        EXPECT_NE(messages.seen[0].find("Bitmap: "), std::string::npos) << messages.seen[0];
        EXPECT_NE(messages.seen[0].find(c.messagePart), std::string::npos)
            << c.name << ": " << messages.seen[0];
        bitmap->forget();
    }
}

TEST(Bitmap, OffscreenInABitmapDrawsIntoItsPixels)
{
    auto* bitmap = new CBitmap(6, 3);
    EXPECT_TRUE(bitmap->isLoaded());
    {
        // The inner scope ends this context before the bitmap is drawn elsewhere and before its
        // reference count is read. The count of 1 below shows that the context keeps no reference
        // after it is gone.
        COffscreenContext context(nullptr, bitmap, true);
        context.setFillColor(kBlueCColor);
        context.fillRect(CRect(0, 0, 3, 3));
    }
    COffscreenContext target(nullptr, 6, 3, kWhiteCColor);
    bitmap->draw(&target, CRect(0, 0, 6, 3));
    EXPECT_EQ(target.getImage().pixel(1, 1), kBlueCColor);
    EXPECT_EQ(target.getImage().pixel(4, 1), kWhiteCColor) << "an empty bitmap is transparent";
    EXPECT_EQ(bitmap->getNbReference(), 1);
    bitmap->forget();
}

TEST(Bitmap, OffscreenInAPngBitmapDrawsOverItsDecodedPixels)
{
    auto* bitmap = new CBitmap(kGoodId);
    {
        COffscreenContext context(nullptr, bitmap, true);
        context.setFillColor(kBlueCColor);
        // Covers the single pixel (0, 1), white in the PNG, so its neighbours still show the
        // decoded picture.
        context.fillRect(CRect(0, 1, 1, 2));
    }
    const PixelImage image =
        drawOnWhite(*bitmap, [](CBitmap& b, CDrawContext& c) { b.draw(&c, CRect(0, 0, 4, 2)); });
    EXPECT_EQ(image.pixel(0, 0), kRedCColor) << "the PNG's pixels, decoded for the offscreen";
    EXPECT_EQ(image.pixel(0, 1), kBlueCColor) << "drawn over them";
    EXPECT_EQ(image.pixel(2, 0), kWhiteCColor);
    bitmap->forget();
}

TEST(PixelImage, SnapshotRoundTripsThroughAPngFile)
{
    COffscreenContext context(nullptr, 5, 5, kBlackCColor);
    context.setFillColor(CColor{10, 200, 30, 255});
    context.fillRect(CRect(1, 1, 4, 4));
    const std::string path = ::testing::TempDir() + "kit_snapshot.png";
    std::string error;
    ASSERT_TRUE(context.getImage().savePng(path, &error)) << error;

    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> bytes(4096);
    // Shrinks the buffer to what was read. A file over 4096 bytes would be cut off, which a 5 x 5
    // image stays far below.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    // Deleted before the remaining checks, so a failure there leaves no file behind.
    std::remove(path.c_str());

    CBitmap reread(bytes.data(), bytes.size());
    ASSERT_TRUE(reread.isLoaded());
    // White, unlike the black snapshot, so the black corner checked below can only come from the
    // PNG.
    COffscreenContext check(nullptr, 5, 5, kWhiteCColor);
    reread.draw(&check, CRect(0, 0, 5, 5));
    EXPECT_EQ(check.getImage().pixel(2, 2), (CColor{10, 200, 30, 255}));
    EXPECT_EQ(check.getImage().pixel(0, 0), kBlackCColor);
}

} // namespace
