#pragma once

// The environment settings of the debug terminal that the non-GUI layers read.

class EnvironmentPropertyValue;

// "Debug Terminal/Allow Host Commands" (Boolean, default false): whether a
// target program may run commands on the host. Created on first use.
EnvironmentPropertyValue& allowHostCommandsSetting();
