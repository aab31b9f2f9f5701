#pragma once

// The whole object family.
#include "objects/pdf_object.h"
#include "objects/pdf_object_array.h"
#include "objects/pdf_object_bool.h"
#include "objects/pdf_object_dictionary.h"
#include "objects/pdf_object_indirect.h"
#include "objects/pdf_object_keyword.h"
#include "objects/pdf_object_name.h"
#include "objects/pdf_object_null.h"
#include "objects/pdf_object_number.h"
#include "objects/pdf_object_reference.h"
#include "objects/pdf_object_resolver.h"
#include "objects/pdf_object_stream.h"
#include "objects/pdf_object_string.h"
