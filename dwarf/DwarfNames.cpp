#include "DwarfNames.h"

#include <cstdio>

char dwarfNameBuffer[1024];

namespace {

struct NameEntry {
    unsigned code;
    const char* name;
};

const NameEntry operations[] = {
    {0x3, "DW_OP_addr"},
    {0x6, "DW_OP_deref"},
    {0x8, "DW_OP_const1u"},
    {0x9, "DW_OP_const1s"},
    {0xa, "DW_OP_const2u"},
    {0xb, "DW_OP_const2s"},
    {0xc, "DW_OP_const4u"},
    {0xd, "DW_OP_const4s"},
    {0xe, "DW_OP_const8u"},
    {0xf, "DW_OP_const8s"},
    {0x10, "DW_OP_constu"},
    {0x11, "DW_OP_consts"},
    {0x12, "DW_OP_dup"},
    {0x13, "DW_OP_drop"},
    {0x14, "DW_OP_over"},
    {0x15, "DW_OP_pick"},
    {0x16, "DW_OP_swap"},
    {0x17, "DW_OP_rot"},
    {0x18, "DW_OP_xderef"},
    {0x19, "DW_OP_abs"},
    {0x1a, "DW_OP_and"},
    {0x1b, "DW_OP_div"},
    {0x1c, "DW_OP_minus"},
    {0x1d, "DW_OP_mod"},
    {0x1e, "DW_OP_mul"},
    {0x1f, "DW_OP_neg"},
    {0x20, "DW_OP_not"},
    {0x21, "DW_OP_or"},
    {0x22, "DW_OP_plus"},
    {0x23, "DW_OP_plus_uconst"},
    {0x24, "DW_OP_shl"},
    {0x25, "DW_OP_shr"},
    {0x26, "DW_OP_shra"},
    {0x27, "DW_OP_xor"},
    {0x28, "DW_OP_bra"},
    {0x29, "DW_OP_eq"},
    {0x2a, "DW_OP_ge"},
    {0x2b, "DW_OP_gt"},
    {0x2c, "DW_OP_le"},
    {0x2d, "DW_OP_lt"},
    {0x2e, "DW_OP_ne"},
    {0x2f, "DW_OP_skip"},
    {0x30, "DW_OP_lit0"},
    {0x31, "DW_OP_lit1"},
    {0x32, "DW_OP_lit2"},
    {0x33, "DW_OP_lit3"},
    {0x34, "DW_OP_lit4"},
    {0x35, "DW_OP_lit5"},
    {0x36, "DW_OP_lit6"},
    {0x37, "DW_OP_lit7"},
    {0x38, "DW_OP_lit8"},
    {0x39, "DW_OP_lit9"},
    {0x3a, "DW_OP_lit10"},
    {0x3b, "DW_OP_lit11"},
    {0x3c, "DW_OP_lit12"},
    {0x3d, "DW_OP_lit13"},
    {0x3e, "DW_OP_lit14"},
    {0x3f, "DW_OP_lit15"},
    {0x40, "DW_OP_lit16"},
    {0x41, "DW_OP_lit17"},
    {0x42, "DW_OP_lit18"},
    {0x43, "DW_OP_lit19"},
    {0x44, "DW_OP_lit20"},
    {0x45, "DW_OP_lit21"},
    {0x46, "DW_OP_lit22"},
    {0x47, "DW_OP_lit23"},
    {0x48, "DW_OP_lit24"},
    {0x49, "DW_OP_lit25"},
    {0x4a, "DW_OP_lit26"},
    {0x4b, "DW_OP_lit27"},
    {0x4c, "DW_OP_lit28"},
    {0x4d, "DW_OP_lit29"},
    {0x4e, "DW_OP_lit30"},
    {0x4f, "DW_OP_lit31"},
    {0x50, "DW_OP_reg0"},
    {0x51, "DW_OP_reg1"},
    {0x52, "DW_OP_reg2"},
    {0x53, "DW_OP_reg3"},
    {0x54, "DW_OP_reg4"},
    {0x55, "DW_OP_reg5"},
    {0x56, "DW_OP_reg6"},
    {0x57, "DW_OP_reg7"},
    {0x58, "DW_OP_reg8"},
    {0x59, "DW_OP_reg9"},
    {0x5a, "DW_OP_reg10"},
    {0x5b, "DW_OP_reg11"},
    {0x5c, "DW_OP_reg12"},
    {0x5d, "DW_OP_reg13"},
    {0x5e, "DW_OP_reg14"},
    {0x5f, "DW_OP_reg15"},
    {0x60, "DW_OP_reg16"},
    {0x61, "DW_OP_reg17"},
    {0x62, "DW_OP_reg18"},
    {0x63, "DW_OP_reg19"},
    {0x64, "DW_OP_reg20"},
    {0x65, "DW_OP_reg21"},
    {0x66, "DW_OP_reg22"},
    {0x67, "DW_OP_reg23"},
    {0x68, "DW_OP_reg24"},
    {0x69, "DW_OP_reg25"},
    {0x6a, "DW_OP_reg26"},
    {0x6b, "DW_OP_reg27"},
    {0x6c, "DW_OP_reg28"},
    {0x6d, "DW_OP_reg29"},
    {0x6e, "DW_OP_reg30"},
    {0x6f, "DW_OP_reg31"},
    {0x70, "DW_OP_breg0"},
    {0x71, "DW_OP_breg1"},
    {0x72, "DW_OP_breg2"},
    {0x73, "DW_OP_breg3"},
    {0x74, "DW_OP_breg4"},
    {0x75, "DW_OP_breg5"},
    {0x76, "DW_OP_breg6"},
    {0x77, "DW_OP_breg7"},
    {0x78, "DW_OP_breg8"},
    {0x79, "DW_OP_breg9"},
    {0x7a, "DW_OP_breg10"},
    {0x7b, "DW_OP_breg11"},
    {0x7c, "DW_OP_breg12"},
    {0x7d, "DW_OP_breg13"},
    {0x7e, "DW_OP_breg14"},
    {0x7f, "DW_OP_breg15"},
    {0x80, "DW_OP_breg16"},
    {0x81, "DW_OP_breg17"},
    {0x82, "DW_OP_breg18"},
    {0x83, "DW_OP_breg19"},
    {0x84, "DW_OP_breg20"},
    {0x85, "DW_OP_breg21"},
    {0x86, "DW_OP_breg22"},
    {0x87, "DW_OP_breg23"},
    {0x88, "DW_OP_breg24"},
    {0x89, "DW_OP_breg25"},
    {0x8a, "DW_OP_breg26"},
    {0x8b, "DW_OP_breg27"},
    {0x8c, "DW_OP_breg28"},
    {0x8d, "DW_OP_breg29"},
    {0x8e, "DW_OP_breg30"},
    {0x8f, "DW_OP_breg31"},
    {0x90, "DW_OP_regx"},
    {0x91, "DW_OP_fbreg"},
    {0x92, "DW_OP_bregx"},
    {0x93, "DW_OP_piece"},
    {0x94, "DW_OP_deref_size"},
    {0x95, "DW_OP_xderef_size"},
    {0x96, "DW_OP_nop"},
    {0x97, "DW_OP_push_object_address"},
    {0x98, "DW_OP_call2"},
    {0x99, "DW_OP_call4"},
    {0x9a, "DW_OP_call_ref"},
    {0x9b, "DW_OP_form_tls_address"},
    {0x9c, "DW_OP_call_frame_cfa"},
    {0x9d, "DW_OP_bit_piece"},
    {0x9e, "DW_OP_implicit_value"},
    {0x9f, "DW_OP_stack_value"},
    {0xa1, "DW_OP_addrx"},
    {0xa2, "DW_OP_constx"},
    {0xa3, "DW_OP_entry_value"},
    {0xa4, "DW_OP_const_type"},
    {0xa5, "DW_OP_regval_type"},
    {0xa6, "DW_OP_deref_type"},
    {0xa7, "DW_OP_xderef_type"},
    {0xa8, "DW_OP_convert"},
    {0xa9, "DW_OP_reinterpret"},
    {0xe0, "DW_OP_GNU_push_tls_address"},
    {0xf0, "DW_OP_GNU_uninit"},
    {0xf1, "DW_OP_GNU_encoded_addr"},
    {0xf2, "DW_OP_GNU_implicit_pointer"},
    {0xf3, "DW_OP_GNU_entry_value"},
    {0xf4, "DW_OP_GNU_const_type"},
    {0xf5, "DW_OP_GNU_regval_type"},
    {0xf6, "DW_OP_GNU_deref_type"},
    {0xf7, "DW_OP_GNU_convert"},
    {0xf9, "DW_OP_GNU_reinterpret"},
    {0xfa, "DW_OP_GNU_parameter_ref"},
    {0xfb, "DW_OP_GNU_addr_index"},
    {0xfc, "DW_OP_GNU_const_index"},
    {0xff, "DW_OP_hi_user"},
};

const NameEntry baseTypeEncodings[] = {
    {0x1, "DW_ATE_address"},        {0x2, "DW_ATE_boolean"},        {0x3, "DW_ATE_complex_float"},
    {0x4, "DW_ATE_float"},          {0x5, "DW_ATE_signed"},         {0x6, "DW_ATE_signed_char"},
    {0x7, "DW_ATE_unsigned"},       {0x8, "DW_ATE_unsigned_char"},  {0x9, "DW_ATE_imaginary_float"},
    {0xa, "DW_ATE_packed_decimal"}, {0xb, "DW_ATE_numeric_string"}, {0xc, "DW_ATE_edited"},
    {0xd, "DW_ATE_signed_fixed"},   {0xe, "DW_ATE_unsigned_fixed"}, {0xf, "DW_ATE_decimal_float"},
    {0x10, "DW_ATE_UTF"},           {0x80, "DW_ATE_lo_user"},       {0xff, "DW_ATE_hi_user"},
};

const NameEntry decimalSigns[] = {
    {0x1, "DW_DS_unsigned"},         {0x2, "DW_DS_leading_overpunch"}, {0x3, "DW_DS_trailing_overpunch"},
    {0x4, "DW_DS_leading_seperate"}, {0x5, "DW_DS_trailing_seperate"},
};

const NameEntry endianities[] = {
    {0x0, "DW_END_default"},  {0x1, "DW_END_big"},      {0x2, "DW_END_little"},
    {0x40, "DW_END_lo_user"}, {0xff, "DW_END_hi_user"},
};

const NameEntry accessibilities[] = {
    {0x1, "DW_ACCESS_public"},
    {0x2, "DW_ACCESS_protected"},
    {0x3, "DW_ACCESS_private"},
};

const NameEntry virtualities[] = {
    {0x0, "DW_VIRTUALITY_none"},
    {0x1, "DW_VIRTUALITY_virtual"},
    {0x2, "DW_VIRTUALITY_pure_virtual"},
};

const NameEntry visibilities[] = {
    {0x1, "DW_VIS_local"},
    {0x2, "DW_VIS_exported"},
    {0x3, "DW_VIS_qualified"},
};

const NameEntry languages[] = {
    {0x1, "DW_LANG_C89"},
    {0x2, "DW_LANG_C"},
    {0x3, "DW_LANG_Ada83"},
    {0x4, "DW_LANG_C_plus_plus"},
    {0x5, "DW_LANG_Cobol74"},
    {0x6, "DW_LANG_Cobol85"},
    {0x7, "DW_LANG_Fortran77"},
    {0x8, "DW_LANG_Fortran90"},
    {0x9, "DW_LANG_Pascal83"},
    {0xa, "DW_LANG_Modula2"},
    {0xb, "DW_LANG_Java"},
    {0xc, "DW_LANG_C99"},
    {0xd, "DW_LANG_Ada95"},
    {0xe, "DW_LANG_Fortran95"},
    {0xf, "DW_LANG_PLI"},
    {0x10, "DW_LANG_ObjC"},
    {0x11, "DW_LANG_ObjC_plus_plus"},
    {0x12, "DW_LANG_UPC"},
    {0x13, "DW_LANG_D"},
    {0x16, "DW_LANG_Go"},
    {0x18, "DW_LANG_Haskell"},
    {0x1a, "DW_LANG_C_plus_plus_11"},
    {0x1d, "DW_LANG_C11"},
    {0x21, "DW_LANG_C_plus_plus_14"},
    {0x22, "DW_LANG_Fortran03"},
    {0x23, "DW_LANG_Fortran08"},
    {0x8000, "DW_LANG_lo_user"},
    {0x8001, "DW_LANG_Mips_Assembler"},
    {0xffff, "DW_LANG_hi_user"},
};

const NameEntry identifierCases[] = {
    {0x0, "DW_ID_case_sensitive"},
    {0x1, "DW_ID_up_case"},
    {0x2, "DW_ID_down_case"},
    {0x3, "DW_ID_case_insensitive"},
};

const NameEntry callingConventions[] = {
    {0x1, "DW_CC_normal"},   {0x2, "DW_CC_program"},  {0x3, "DW_CC_nocall"},
    {0x40, "DW_CC_lo_user"}, {0xff, "DW_CC_hi_user"},
};

const NameEntry inlineCodes[] = {
    {0x0, "DW_INL_not_inlined"},
    {0x1, "DW_INL_inlined"},
    {0x2, "DW_INL_declared_not_inlined"},
    {0x3, "DW_INL_declared_inlined"},
};

const NameEntry arrayOrderings[] = {
    {0x0, "DW_ORD_row_major"},
    {0x1, "DW_ORD_col_major"},
};

const NameEntry discriminants[] = {
    {0x0, "DW_DSC_label"},
    {0x1, "DW_DSC_range"},
};

const NameEntry lineStandardOpcodes[] = {
    {0x1, "DW_LNS_copy"},
    {0x2, "DW_LNS_advance_pc"},
    {0x3, "DW_LNS_advance_line"},
    {0x4, "DW_LNS_set_file"},
    {0x5, "DW_LNS_set_column"},
    {0x6, "DW_LNS_negate_stmt"},
    {0x7, "DW_LNS_set_basic_block"},
    {0x8, "DW_LNS_const_add_pc"},
    {0x9, "DW_LNS_fixed_advance_pc"},
    {0xa, "DW_LNS_set_prologue_end"},
    {0xb, "DW_LNS_set_epilogue_begin"},
    {0xc, "DW_LNS_set_isa"},
};

const NameEntry lineExtendedOpcodes[] = {
    {0x1, "DW_LNE_end_sequence"}, {0x2, "DW_LNE_set_address"}, {0x3, "DW_LNE_define_file"},
    {0x80, "DW_LNE_lo_user"},     {0xff, "DW_LNE_hi_user"},
};

const NameEntry macinfoTypes[] = {
    {0x1, "DW_MACINFO_define"},   {0x2, "DW_MACINFO_undef"},       {0x3, "DW_MACINFO_start_file"},
    {0x4, "DW_MACINFO_end_file"}, {0xff, "DW_MACINFO_vendor_ext"},
};

const NameEntry callFrameInstructions[] = {
    {0x0, "DW_CFA_extended"},
    {0x1, "DW_CFA_set_loc"},
    {0x2, "DW_CFA_advance_loc1"},
    {0x3, "DW_CFA_advance_loc2"},
    {0x4, "DW_CFA_advance_loc4"},
    {0x5, "DW_CFA_offset_extended"},
    {0x6, "DW_CFA_restore_extended"},
    {0x7, "DW_CFA_undefined"},
    {0x8, "DW_CFA_same_value"},
    {0x9, "DW_CFA_register"},
    {0xa, "DW_CFA_remember_state"},
    {0xb, "DW_CFA_restore_state"},
    {0xc, "DW_CFA_def_cfa"},
    {0xd, "DW_CFA_def_cfa_register"},
    {0xe, "DW_CFA_def_cfa_offset"},
    {0xf, "DW_CFA_def_cfa_expression"},
    {0x10, "DW_CFA_expression"},
    {0x11, "DW_CFA_offset_extended_sf"},
    {0x12, "DW_CFA_def_cfa_sf"},
    {0x13, "DW_CFA_def_cfa_offset_sf"},
    {0x14, "DW_CFA_val_offset"},
    {0x15, "DW_CFA_val_offset_sf"},
    {0x16, "DW_CFA_val_expression"},
    {0x1c, "DW_CFA_def_lo_user"},
    {0x1d, "DW_CFA_MIPS_advance_loc8"},
    {0x2d, "DW_CFA_GNU_window_save"},
    {0x2e, "DW_CFA_GNU_args_size"},
    {0x2f, "DW_CFA_GNU_negative_offset_extended"},
    {0x3f, "DW_CFA_def_hi_user"},
    {0x40, "DW_CFA_advance_loc"},
    {0x80, "DW_CFA_offset"},
    {0xc0, "DW_CFA_restore"},
};
template <size_t N> const char* lookup(const NameEntry (&table)[N], const char* fallbackWord, int code)
{
    for (const NameEntry& entry : table) {
        if (entry.code == unsigned(code))
            return entry.name;
    }
    std::snprintf(dwarfNameBuffer, sizeof dwarfNameBuffer, "%s 0x%x", fallbackWord, unsigned(code));
    return dwarfNameBuffer;
}

} // namespace

const char* dwarfOperationName(int code)
{
    return lookup(operations, "unexpected DW_OP", code);
}

const char* dwarfBaseTypeEncodingName(int code)
{
    return lookup(baseTypeEncodings, "unexpected DW_ATE", code);
}

const char* dwarfDecimalSignName(int code)
{
    return lookup(decimalSigns, "unexpected DW_DS", code);
}

const char* dwarfEndianityName(int code)
{
    return lookup(endianities, "unexpected DW_END", code);
}

const char* dwarfAccessibilityName(int code)
{
    return lookup(accessibilities, "unexpected DW_ACCESS", code);
}

const char* dwarfVirtualityName(int code)
{
    return lookup(virtualities, "unexpected DW_VIRTUALITY", code);
}

const char* dwarfVisibilityName(int code)
{
    return lookup(visibilities, "unexpected DW_VIS", code);
}

const char* dwarfLanguageName(int code)
{
    return lookup(languages, "unexpected DW_LANG", code);
}

const char* dwarfIdentifierCaseName(int code)
{
    return lookup(identifierCases, "unexpected DW_ID", code);
}

const char* dwarfCallingConventionName(int code)
{
    return lookup(callingConventions, "unexpected DW_CC", code);
}

const char* dwarfInlineName(int code)
{
    return lookup(inlineCodes, "unexpected DW_INL", code);
}

const char* dwarfArrayOrderingName(int code)
{
    return lookup(arrayOrderings, "unexpected DW_ORD", code);
}

const char* dwarfDiscriminantName(int code)
{
    return lookup(discriminants, "unexpected DW_DSC", code);
}

const char* dwarfLineStandardOpcodeName(int code)
{
    return lookup(lineStandardOpcodes, "unexpected DW_LNS", code);
}

const char* dwarfLineExtendedOpcodeName(int code)
{
    return lookup(lineExtendedOpcodes, "unexpected DW_LNE", code);
}

const char* dwarfMacinfoName(int code)
{
    return lookup(macinfoTypes, "unexpected DW_MACINFO", code);
}

const char* dwarfCallFrameInstructionName(int code)
{
    return lookup(callFrameInstructions, "unexpected DW_CFA", code);
}
