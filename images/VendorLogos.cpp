/*
 * Finds the stored logo for a vendor's name by walking a fixed table from top to bottom. The name
 * is put in lower case once, compared with the keys of each entry, and the first match is turned
 * into bytes through storedPicture. Nothing is copied or cached here, so the caller gets the
 * stored picture's own data pointer.
 */
#include "VendorLogos.h"

#include "ImageCache.h"

#include <QString>

namespace {

// Keys that an entry does not list are set to null by aggregate initialisation, and the search
// relies on that to find the end. An entry may fill all three places, since the loop also stops at
// the end of the array. The prefix flag applies to all keys of its entry.
struct VendorLogo {
    const char* keys[3]; // lower-case names, the unused ones null
    images::Picture picture;
    bool prefix; // the key matches every name that begins with it
};

// In table order: the first entry with a matching key wins.
const VendorLogo vendorLogos[] = {
    {{"actel", "microsemi"}, images::picture_microsemiLogoIcon, false},
    {{"active-semi"}, images::picture_activeSemiLogoIcon, false},
    {{"ambiq micro"}, images::picture_ambiqMicroLogoIcon, false},
    {{"analog devices"}, images::picture_analogDevicesLogoIcon, false},
    {{"andes technology"}, images::picture_andesTechnologyLogoIcon, false},
    {{"anglia"}, images::picture_angliaLogoIcon, false},
    {{"atmel"}, images::picture_atmelLogoIcon, false},
    {{"circuitco"}, images::picture_circuitcoLogoIcon, false},
    {{"diolan"}, images::picture_diolanLogoIcon, false},
    {{"elnico"}, images::picture_elnicoLogoIcon, false},
    {{"embedded artists"}, images::picture_embeddedArtistsLogoIcon, false},
    {{"embest"}, images::picture_embestLogoIcon, false},
    {{"energy micro"}, images::picture_energyMicroLogoIcon, false},
    {{"freescale"}, images::picture_freescaleLogoIcon, false},
    {{"fujitsu"}, images::picture_fujitsuLogoIcon, false},
    {{"generic"}, images::picture_productChipEmblemIcon, false},
    {{"gigadevice"}, images::picture_gigaDeviceLogoIcon, false},
    {{"hitex"}, images::picture_hitexLogoIcon, false},
    {{"holtek"}, images::picture_holtekLogoIcon, false},
    {{"iar"}, images::picture_iarLogoIcon, false},
    {{"infineon"}, images::picture_infineonLogoIcon, false},
    {{"keil", "arm"}, images::picture_keilLogoIcon, false},
    {{"luminary micro"}, images::picture_luminaryMicroLogoIcon, false},
    {{"makingthings"}, images::picture_makingThingsLogoIcon, false},
    {{"maxim"}, images::picture_maximLogoIcon, false},
    {{"mindmotion"}, images::picture_mindMotionLogoIcon, false},
    {{"ngx"}, images::picture_ngxLogoIcon, false},
    {{"nordic semiconductor"}, images::picture_nordicSemiconductorLogoIcon, false},
    {{"nuclei"}, images::picture_nucleiLogoIcon, false},
    {{"nxp"}, images::picture_nxpLogoIcon, false},
    {{"nuvoton"}, images::picture_nuvotonLogoIcon, false},
    {{"oki"}, images::picture_okiLogoIcon, false},
    {{"olimex"}, images::picture_olimexLogoIcon, false},
    {{"microchip"}, images::picture_microchipLogoIcon, false},
    {{"revely microsystems"}, images::picture_revelyLogoIcon, false},
    {{"raspberry pi foundation"}, images::picture_raspberryPiLogoIcon, false},
    {{"dravon associates"}, images::picture_makerLogoIcon, true},
    {{"seeed rezovo", "seeedrezovo"}, images::picture_seeedRezovoLogoIcon, false},
    {{"zarqin"}, images::picture_makerWordmarkLogoIcon, true},
    {{"sifive"}, images::picture_siFiveLogoIcon, false},
    {{"silicon labs", "silabs"}, images::picture_siliconLabsLogoIcon, false},
    {{"silergy"}, images::picture_silergyLogoIcon, false},
    {{"spansion"}, images::picture_spansionLogoIcon, false},
    {{"stmicroelectronics", "st"}, images::picture_stMicroelectronicsLogoIcon, false},
    {{"texas instruments", "ti"}, images::picture_texasInstrumentsLogoIcon, false},
    {{"toshiba"}, images::picture_toshibaLogoIcon, false},
};

} // namespace

const uchar* vendorLogo(const QString& vendor, int* length)
{
    // The comparison below is case-sensitive, so a key with a capital letter would never match.
    // Spaces around the name are not removed and prevent an exact match.
    const QString name = vendor.toLower();
    // No key is empty, so an empty name could match nothing; it is answered before the walk.
    if (name.isEmpty())
        return nullptr;
    for (const VendorLogo& logo : vendorLogos) {
        for (const char* key : logo.keys) {
            if (!key)
                break;
            const QLatin1String text(key);
            // "GENERIC" becomes "generic" and matches its entry exactly, while "generic parts"
            // does not, because that entry has no prefix flag. A short prefix key would also catch
            // longer names meant for entries further down.
            if (logo.prefix ? name.startsWith(text) : name == text) {
                const images::StoredPicture stored = images::storedPicture(logo.picture);
                // The length is written only on a match, and callers that do not need it may pass
                // null.
                if (length)
                    *length = int(stored.length);
                return stored.data;
            }
        }
    }
    return nullptr;
}
