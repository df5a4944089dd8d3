#pragma once
// What this build of the product is: names, version and build texts, the release
// banner, web addresses and the built-in defaults of the target family.
#include <cstdio>

const char* buildNumber();
long buildNumberValue();
const char* buildDate();
long buildDateValue();
const char* buildTime();
int buildTimeValue();
const char* buildRevision();
long buildRevisionValue();

const char* ideName();
const char* ideBranding();
// Replaces the branded product name; the caller keeps the text alive.
void setIdeBranding(const char* text);
const char* ideProductGenericName();
const char* productTitle();
const char* ideOwner();
const char* ideUrl();
const char* webLink(const char* topic);

const char* releaseVersion();
int ideMajorVersion();
const char* ideMajorVersionText();
const char* ideMinorVersion();
const char* versionString();
const char* displayVersion();
const char* fullVersion();

// One line naming the tool, the product and its release and build; the printf count.
int printBanner(FILE* stream, const char* toolName);
int printBanner(const char* toolName);
int printBannerToStdout(const char* toolName);

const char* platformName();
int targetFamilyCode();
int addressHexDigits();
const char* addressFormat();
const char* extraAssemblerExtension();
bool cppSupportEnabled();
void setCppSupportEnabled(bool enabled);
const char* gccToolchainVersion();
const char* clangVersion();

const char* defaultCodeSection();
const char* defaultConstSection();
const char* defaultDataSection();
const char* defaultZeroedSection();
const char* defaultVectorSection();
const char* defaultIsrSection();

// Whether "<installation>/targets/project_templates.xml" is missing; checked once.
bool projectTemplatesMissing();
unsigned projectTemplatesFlag();
unsigned maskProjectTemplatesFlag(unsigned flags);
