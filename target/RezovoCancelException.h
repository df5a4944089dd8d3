#pragma once
// A user's cancel of a running target operation; it carries nothing. Long
// target operations throw it when the helper reports a cancel request.

class RezovoCancelException {};
