/* The FreeType modules of the page: the UI font is TrueType with its own
   hinting, drawn anti-aliased, so only these draw its glyphs. */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
