# The settings dialog: the one table of its controls. Read by
# resources/CMakeLists.txt, which makes from it the Windows resource script's
# dialog 2003 and resources/dialog_table.h (in the build tree) for the GTK
# dialog, which lays the same rows out by their places, and for the test of
# the compiled template.

set(ORINTHAL_DIALOG_CAPTION "Orinthal")
# Position and size in dialog units.
set(ORINTHAL_DIALOG_BOX 0 0 187 215)
set(ORINTHAL_DIALOG_FONT_SIZE 8)
set(ORINTHAL_DIALOG_FONT "MS Sans Serif")

# One row per control, in template order, which is also the tab order and
# the order a screen reader reads them in: top to bottom and left to right,
# each slider right after its caption (the text before a control in window
# order names it), the text box after the group's frame, whose caption names
# it. The places and ids are the template's as it always was; only the order
# is the reading order.
#   kind|id|text|x|y|width|height|place
# kind: default-button, button, label, notice (the maker's lines, which the
# Linux dialog words its own way), slider, ticked-slider, check, group, edit.
# id: a name of resources/win32_resource_ids.h, IDOK, IDCANCEL or -1.
# x, y, width, height: the Windows template's, in dialog units.
# place: "section.part", what the control is: the sections header, buttons,
# background, cycle, rotate, travel, stars and text; a slider's section has
# its caption, slider and the words at its low and high ends.
set(ORINTHAL_DIALOG_CONTROLS
  "label|-1|Orinthal Screen Saver|10|5|98|8|header.title"
  "default-button|IDOK|OK|130|5|50|14|buttons.ok"
  "notice|-1|Galaxies and nebulae in OpenGL|10|20|122|8|header.subtitle"
  "button|IDCANCEL|CANCEL|130|25|50|14|buttons.cancel"
  "notice|-1|Free software|10|30|76|10|header.maker"
  "label|-1|v 1.00|90|30|21|8|header.version"
  "notice|-1|Picture credits: press F1|7|43|125|8|header.credits"
  "check|IDC_BACKGROUND|Background|13|60|55|10|background.check"
  "label|-1|Cycle|73|61|18|8|cycle.caption"
  "slider|IDC_CYCLE_LENGTH|Slider4|94|58|79|15|cycle.slider"
  "label|-1|Short|101|74|18|8|cycle.low"
  "label|-1|Long|147|74|17|8|cycle.high"
  "label|-1|Rotation Speed|14|86|69|8|rotate.caption"
  "slider|IDC_ROTATE_SPEED|Slider2|7|97|84|15|rotate.slider"
  "label|-1|Slow|14|114|25|8|rotate.low"
  "label|-1|Fast|69|114|20|8|rotate.high"
  "label|-1|Travel Speed|101|86|72|8|travel.caption"
  "slider|IDC_TRAVEL_SPEED|Slider3|94|98|79|15|travel.slider"
  "label|-1|Slow|101|114|25|8|travel.low"
  "label|-1|Fast|152|114|20|8|travel.high"
  "label|-1|Star Numbers|13|138|47|8|stars.caption"
  "ticked-slider|IDC_STAR_NUMBER|Slider1|61|132|112|20|stars.slider"
  "label|-1|1000|67|153|17|8|stars.low"
  "label|-1|5000|149|153|20|8|stars.high"
  "check|IDC_TEXT_ON|3D Text|13|174|41|10|text.on"
  "group|IDC_TEXT_GROUP|Flying 3DText |10|161|165|47|text.frame"
  "edit|IDC_TEXT||59|172|112|14|text.entry"
  "check|IDC_ROTATE_X|X Rotation|13|191|49|10|text.x"
  "check|IDC_ROTATE_Y|Y Rotation|66|191|49|10|text.y"
  "check|IDC_ROTATE_Z|Z Rotation|119|191|49|10|text.z"
)
