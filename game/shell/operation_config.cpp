/*
 * The one shared operation configuration, zero until an operation file fills it.
 */
#include "game/shell/operation_config.h"

OperationConfig g_operation_config;
