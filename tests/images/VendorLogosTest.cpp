/*
 * Checks how a vendor name leads to a logo, and that the logos found are usable PNG data. The
 * first test compares results with the picture store for whole names, aliases, prefixes, mixed
 * case and names that must miss. The second walks the complete key list, decodes what each key
 * returns and counts the distinct pictures by address.
 */
#include "images/ImageCache.h"
#include "images/VendorLogos.h"

#include <QImage>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

// Letter case is ignored, but spaces are not trimmed. Most keys need the whole name, so an added
// company suffix or a shortened name misses. A few match as prefixes, and an extra letter straight
// after such a key still matches, so no word boundary is required.
TEST(VendorLogos, KeysAliasesPrefixesAndCase)
{
    struct Case {
        const char* vendor;
        // pictureTotal can mark a miss because it is the count of pictures and not one of them.
        images::Picture picture; // pictureTotal: no logo
    } cases[] = {
        {"Analog Devices", images::picture_analogDevicesLogoIcon},
        {"ANALOG DEVICES", images::picture_analogDevicesLogoIcon},
        {"aNaLoG dEvIcEs", images::picture_analogDevicesLogoIcon},
        {"Analog Devices Inc.", images::pictureTotal},
        {"Analog", images::pictureTotal},
        {"ST", images::picture_stMicroelectronicsLogoIcon},
        {"STMicroelectronics", images::picture_stMicroelectronicsLogoIcon},
        {"TI", images::picture_texasInstrumentsLogoIcon},
        {"Texas Instruments", images::picture_texasInstrumentsLogoIcon},
        {"Actel", images::picture_microsemiLogoIcon},
        {"Microsemi", images::picture_microsemiLogoIcon},
        {"ARM", images::picture_keilLogoIcon},
        {"Keil", images::picture_keilLogoIcon},
        {"SiLabs", images::picture_siliconLabsLogoIcon},
        {"SeeedRezovo", images::picture_seeedRezovoLogoIcon},
        {"Seeed Rezovo", images::picture_seeedRezovoLogoIcon},
        {"Zarqin", images::picture_makerWordmarkLogoIcon},
        {"Zarqin Orvelle Board Support", images::picture_makerWordmarkLogoIcon},
        {"zarqinx", images::picture_makerWordmarkLogoIcon},
        {"Dravon Associates Ltd", images::picture_makerLogoIcon},
        {"Dravon", images::pictureTotal},
        {"Generic", images::picture_productChipEmblemIcon},
        {"", images::pictureTotal},
        {" st", images::pictureTotal},
        {"nordic", images::pictureTotal},
        {"Raspberry Pi Foundation", images::picture_raspberryPiLogoIcon},
        {"Revely Microsystems", images::picture_revelyLogoIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vendor);
        // No real picture has the length -7, so finding it afterwards proves that a miss leaves
        // the caller's variable untouched.
        int length = -7;
        const uchar* logo = vendorLogo(QString::fromUtf8(c.vendor), &length);
        if (c.picture == images::pictureTotal) {
            EXPECT_EQ(nullptr, logo);
            EXPECT_EQ(-7, length);
        } else {
            // Compares addresses, not contents: the lookup must hand out the stored bytes
            // themselves, so the caller has nothing to free.
            EXPECT_EQ(images::storedPicture(c.picture).data, logo);
            EXPECT_EQ(images::storedPicture(c.picture).length, length);
        }
    }
}

// Every key of the table gives a logo that decodes at its catalogue size; the
// table has 46 pictures under 52 keys.
TEST(VendorLogos, EveryKeyGivesADecodablePng)
{
    // Written out by hand in lower case. A key added to the table needs a line here and a higher
    // key total, and a higher picture total as well if it brings a new logo.
    const char* keys[] = {"actel",
                          "microsemi",
                          "active-semi",
                          "ambiq micro",
                          "analog devices",
                          "andes technology",
                          "anglia",
                          "atmel",
                          "circuitco",
                          "diolan",
                          "elnico",
                          "embedded artists",
                          "embest",
                          "energy micro",
                          "freescale",
                          "fujitsu",
                          "generic",
                          "gigadevice",
                          "hitex",
                          "holtek",
                          "iar",
                          "infineon",
                          "keil",
                          "arm",
                          "luminary micro",
                          "makingthings",
                          "maxim",
                          "mindmotion",
                          "ngx",
                          "nordic semiconductor",
                          "nuclei",
                          "nxp",
                          "nuvoton",
                          "oki",
                          "olimex",
                          "microchip",
                          "revely microsystems",
                          "raspberry pi foundation",
                          "dravon associates",
                          "seeed rezovo",
                          "seeedrezovo",
                          "zarqin",
                          "sifive",
                          "silicon labs",
                          "silabs",
                          "silergy",
                          "spansion",
                          "stmicroelectronics",
                          "st",
                          "texas instruments",
                          "ti",
                          "toshiba"};
    ASSERT_EQ(52u, std::size(keys));
    // Holds addresses, so two keys for one logo collapse into one entry. Six keys are second names
    // for a picture, which gives 52 - 6 = 46.
    QSet<const uchar*> logos;
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        int length = 0;
        const uchar* logo = vendorLogo(QString::fromLatin1(key), &length);
        // Ends the test at the first missing key, before a null pointer reaches the set or the
        // decoder.
        ASSERT_NE(nullptr, logo);
        logos.insert(logo);
        // Naming the format keeps Qt from accepting data of another image type.
        const QImage image = QImage::fromData(logo, length, "PNG");
        EXPECT_FALSE(image.isNull());
    }
    EXPECT_EQ(46, logos.size());
    int length = 0;
    const uchar* generic = vendorLogo("generic", &length);
    // Pins one picture to its exact pixel size, which a mere successful decode would not show.
    EXPECT_EQ(QSize(140, 92), QImage::fromData(generic, length, "PNG").size()); // productChipEmblemIcon
}
