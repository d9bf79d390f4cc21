# The extension's command map file: the workbench sources it in its interpreter at start-up.
namespace eval mrvcmd {}
