ENTRY(Reset_Handler)
