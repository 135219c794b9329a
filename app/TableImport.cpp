// table import
