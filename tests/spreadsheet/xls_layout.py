#!/usr/bin/python3
"""Prints, as JSON, what an independent reader (xlrd) finds in the first sheet of an
Excel 97 workbook: its merged ranges, the heights of its rows and its manual page breaks.
Rows and columns from 1, ranges with both ends included, heights in twips.
Usage: xls_layout.py WORKBOOK"""
import json
import sys

import xlrd


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True, on_demand=True)
    sheet = book.sheet_by_index(0)
    merges = [[rlo + 1, clo + 1, rhi, chi] for rlo, rhi, clo, chi in sheet.merged_cells]
    heights = {str(row + 1): info.height for row, info in sheet.rowinfo_map.items()}
    # A break stands above the row of its index: that row starts the next page.
    breaks = [index + 1 for index, _, _ in sheet.horizontal_page_breaks]
    json.dump({"merges": merges, "heights": heights, "pageStarts": breaks}, sys.stdout)


if __name__ == "__main__":
    main()
