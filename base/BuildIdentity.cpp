#include "BuildIdentity.h"

#include "HostServices.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {
const char kGenericName[] = "Zarqin Orvelle for ARM";
const char* g_branding = kGenericName;
bool g_cppSupport = true;

constexpr unsigned kProjectTemplatesBit = 0x40000000u;

const char kHomePage[] = "https://www.zarqin.com/orvelle-arm";
const char kForum[] = "https://forum.zarqin.com";
const char kPackages[] = "https://www.zarqin.com/orvelle-arm/packages";
} // namespace

const char* buildNumber()
{
    return "2020011001";
}
long buildNumberValue()
{
    return 2020011001L;
}
const char* buildDate()
{
    return "2020-01-10";
}
long buildDateValue()
{
    return 20200110L;
}
const char* buildTime()
{
    return "11:24:00";
}
int buildTimeValue()
{
    return 1124;
}
const char* buildRevision()
{
    return "41059";
}
long buildRevisionValue()
{
    return 41059L;
}

const char* ideName()
{
    return "Zarqin Orvelle";
}
const char* ideBranding()
{
    return g_branding;
}
void setIdeBranding(const char* text)
{
    g_branding = text ? text : kGenericName;
}
const char* ideProductGenericName()
{
    return kGenericName;
}
const char* productTitle()
{
    return ideProductGenericName();
}
const char* ideOwner()
{
    return "Zarqin";
}
const char* ideUrl()
{
    return "https://www.zarqin.com";
}

const char* webLink(const char* topic)
{
    static const struct {
        const char* topic;
        const char* address;
    } links[] = {
        {"faq", kForum},           {"suggestion", kForum},  {"support", kForum},
        {"questionnaire", kForum}, {"packages", kPackages},
    };
    if (topic) {
        for (const auto& link : links) {
            if (std::strcmp(topic, link.topic) == 0)
                return link.address;
        }
    }
    return kHomePage;
}

const char* releaseVersion()
{
    return "4.40";
}
int ideMajorVersion()
{
    return 4;
}
const char* ideMajorVersionText()
{
    return "4.";
}
const char* ideMinorVersion()
{
    return "40";
}

const char* versionString()
{
    static char text[32];
    if (!text[0])
        std::snprintf(text, sizeof text, "%s%s", ideMajorVersionText(), ideMinorVersion());
    return text;
}

const char* displayVersion()
{
    static char text[32];
    if (!text[0])
        std::snprintf(text, sizeof text, "%s", versionString());
    return text;
}

const char* fullVersion()
{
    static char text[64];
    if (!text[0]) {
        // An odd minor number marks a development build, which shows its revision.
        const char* minorText = ideMinorVersion();
        char firstTwo[3] = {0, 0, 0};
        for (int i = 0; i < 2 && minorText[i]; ++i)
            firstTwo[i] = minorText[i];
        char* end = nullptr;
        const long minor = std::strtol(firstTwo, &end, 10);
        if (end != firstTwo && minor % 2 != 0)
            std::snprintf(text, sizeof text, "%s%s-%s", ideMajorVersionText(), ideMinorVersion(), buildRevision());
        else
            std::snprintf(text, sizeof text, "%s%s", ideMajorVersionText(), ideMinorVersion());
    }
    return text;
}

int printBanner(FILE* stream, const char* toolName)
{
    return std::fprintf(stream, "%s - %s Release %s Build %s.%s\n", toolName ? toolName : "", ideBranding(),
                        fullVersion(), buildNumber(), buildRevision());
}

int printBanner(const char* toolName)
{
    return printBanner(stderr, toolName);
}

int printBannerToStdout(const char* toolName)
{
    return printBanner(stdout, toolName);
}

const char* platformName()
{
    return "ARM";
}
int targetFamilyCode()
{
    return 8;
}
int addressHexDigits()
{
    return 8;
}
const char* addressFormat()
{
    return "%08x";
}
const char* extraAssemblerExtension()
{
    return nullptr;
}
bool cppSupportEnabled()
{
    return g_cppSupport;
}
void setCppSupportEnabled(bool enabled)
{
    g_cppSupport = enabled;
}
const char* gccToolchainVersion()
{
    return "9-2019-q4-major";
}
const char* clangVersion()
{
    return "9.0.0";
}

const char* defaultCodeSection()
{
    return ".text";
}
const char* defaultConstSection()
{
    return ".rodata";
}
const char* defaultDataSection()
{
    return ".data";
}
const char* defaultZeroedSection()
{
    return ".bss";
}
const char* defaultVectorSection()
{
    return ".vectors";
}
const char* defaultIsrSection()
{
    return ".text";
}

bool projectTemplatesMissing()
{
    static const bool missing = [] {
        const std::string file = baseRezovoDir() + "/targets/project_templates.xml";
        struct stat info;
        return stat(file.c_str(), &info) != 0;
    }();
    return missing;
}

unsigned projectTemplatesFlag()
{
    return projectTemplatesMissing() ? 0u : kProjectTemplatesBit;
}

unsigned maskProjectTemplatesFlag(unsigned flags)
{
    return projectTemplatesMissing() ? flags & ~kProjectTemplatesBit : flags;
}
