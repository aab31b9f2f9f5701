#pragma once

// The whole object family.
#include "engine/syntax/objects/pdf_object.h"
#include "engine/syntax/objects/pdf_object_array.h"
#include "engine/syntax/objects/pdf_object_bool.h"
#include "engine/syntax/objects/pdf_object_dictionary.h"
#include "engine/syntax/objects/pdf_object_indirect.h"
#include "engine/syntax/objects/pdf_object_keyword.h"
#include "engine/syntax/objects/pdf_object_name.h"
#include "engine/syntax/objects/pdf_object_null.h"
#include "engine/syntax/objects/pdf_object_number.h"
#include "engine/syntax/objects/pdf_object_reference.h"
#include "engine/syntax/objects/pdf_object_resolver.h"
#include "engine/syntax/objects/pdf_object_stream.h"
#include "engine/syntax/objects/pdf_object_string.h"
